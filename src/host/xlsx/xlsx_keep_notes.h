#pragma once

// What the notes of a sheet keep of the file they were read from when the program writes them
// anew: the model holds a note as its plain text, so a note the program leaves as it was takes
// back from the file its author, its formatted text and its box (fill, size, place, shown or
// not).

#include <pugixml.hpp>

namespace velantis {

// `source_comments`/`written_comments` are the comments elements of the sheet's comments part as
// the file held it and as the writer wrote it; `source_vml`/`written_vml` the root elements of the
// sheet's legacy VML drawing, the same way (either may be empty: then the boxes stay as written).
// Every written note whose plain text equals the text of the source's note of the same cell
// becomes the source's comment element (its rich text, its attributes), its author added to the
// written authors where they lack it; its VML box becomes the source's shape, under the id (and
// o:spid) the writer gave its own, with the source's shape type copied when the written drawing
// lacks it. Notes the program wrote anew or changed stay as written.
// The source parts are best read as the reader reads them (pugi::parse_ws_pcdata_single), so
// that a run of spaces alone counts in the note's text as it did for the model.
void KeepNotesForm(pugi::xml_node source_comments, pugi::xml_node written_comments, pugi::xml_node source_vml,
                   pugi::xml_node written_vml);

}  // namespace velantis
