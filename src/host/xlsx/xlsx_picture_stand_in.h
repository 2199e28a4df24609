#pragma once

// Pictures go through the spreadsheet library as small stand-ins: the PNG's own chunks without
// its image data, and a text chunk naming which picture it stands for. The library reads their
// size and resolution and writes the drawing around them as for the picture itself; the real
// bytes replace the stand-ins in the written parts, stored as they are (a PNG is compressed
// already), so the library never copies nor deflates them.

#include <optional>
#include <string>

namespace velantis {

// The stand-in for picture `id` of the PNG `png`; nothing when `png` is no PNG the stand-in can
// be made of.
std::optional<std::string> PictureStandIn(const std::string& png, std::size_t id);

// The picture a written part stands for; nothing when the part is no stand-in.
std::optional<std::size_t> StandInPicture(const std::string& part);

}  // namespace velantis
