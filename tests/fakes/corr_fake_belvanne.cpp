// A stand-in for the computation engine in the tests of the correlation commands. It exports
// belvanne (with the interface version and the working-folder hook) and answers from a script
// the test writes into the working folder, fake_belvanne.txt, one command a line:
//   result N                     LibraryResult = N
//   slot I V                     Settings(I) = V
//   fill V                       every CorrResults cell = V
//   corr STAT QTY BIN SECTOR V   CorrResults(STAT, QTY, BIN, SECTOR) = V
//   corr_all STAT QTY V          the same for every bin 0..40 and sector 0..65
//   binlimits W                  CorrBinLimits(k) = k * W for k = 0..40
//   quarter S SITE V             CorrQuarterFlags(S, SITE) = V (S = sector - 1)
//   secval1 K V / secval2 K V    CorrSectorValues1 / 2 (K) = V
//   no_graph_files               the files of the correlation pictures are not written
// Every call appends to fake_belvanne_call.txt what it received: the capacities, the sector
// limits 0..n (n = kSectorCount), every non-zero Settings slot, and whether Belvanne.Ini was
// there; so a test can check what the add-in passed.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "velantis2.h"

// corr_fake_graph_files.cpp: the files of the correlation pictures.
void WriteFakeCorrelationGraphFiles(const std::string& folder, const float* settings);

namespace {

std::string g_working_folder;

std::string InWorkingFolder(const std::string& name) {
  return g_working_folder.empty() ? name : g_working_folder + "/" + name;
}

long ResultIndex(long stat, long qty, long bin, long sector) {
  if (stat < 0 || stat > 6 || qty < 0 || qty > 2 || bin < 0 || bin > 40 || sector < 0 || sector > 65) return -1;
  return stat + 7 * (qty + 3 * (bin + 41 * sector));
}

}  // namespace

extern "C" {

VELANTIS2_API int32_t velantis2_interface_version(void) { return 1; }

VELANTIS2_API void velantis2_set_working_folder(const char* path) { g_working_folder = path ? path : ""; }

VELANTIS2_API void belvanne(float* CorrResults, float* CorrResultsBySector, const float* CorrSectorLimits,
                            float* CorrBinLimits, int32_t* CorrQuarterFlags, const int32_t* SectorCapacity,
                            const int32_t* BinCapacity, float* Settings, float* CorrSectorValues1,
                            float* CorrSectorValues2, int32_t* LibraryResult) {
  {
    std::ofstream call(InWorkingFolder("fake_belvanne_call.txt"), std::ios::app);
    call << "capacities " << *SectorCapacity << " " << *BinCapacity << "\n";
    const int n = int(Settings[4]);
    call << "limits";
    for (int k = 0; k <= n && k <= 64; ++k) call << " " << CorrSectorLimits[k];
    call << "\n";
    for (int i = 0; i <= 1000; ++i) {
      if (Settings[i] != 0) call << "slot " << i << " " << Settings[i] << "\n";
    }
    std::ifstream ini(InWorkingFolder("Belvanne.Ini"));
    call << "ini " << (ini ? "present" : "missing") << "\n";
    call << "end\n";
  }
  (void)CorrResultsBySector;
  *LibraryResult = 0;
  std::ifstream script(InWorkingFolder("fake_belvanne.txt"));
  std::string line;
  bool graph_files = true;
  while (std::getline(script, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "no_graph_files") {
      graph_files = false;
    } else if (command == "result") {
      in >> *LibraryResult;
    } else if (command == "slot") {
      int i = 0;
      float v = 0;
      if (in >> i >> v && i >= 0 && i <= 1000) Settings[i] = v;
    } else if (command == "fill") {
      float v = 0;
      in >> v;
      for (long i = 0; i < 7L * 3 * 41 * 66; ++i) CorrResults[i] = v;
    } else if (command == "corr") {
      long stat = 0, qty = 0, bin = 0, sector = 0;
      float v = 0;
      in >> stat >> qty >> bin >> sector >> v;
      const long at = ResultIndex(stat, qty, bin, sector);
      if (at >= 0) CorrResults[at] = v;
    } else if (command == "corr_all") {
      long stat = 0, qty = 0;
      float v = 0;
      in >> stat >> qty >> v;
      for (long bin = 0; bin <= 40; ++bin)
        for (long sector = 0; sector <= 65; ++sector) {
          const long at = ResultIndex(stat, qty, bin, sector);
          if (at >= 0) CorrResults[at] = v;
        }
    } else if (command == "binlimits") {
      float w = 0;
      in >> w;
      for (int k = 0; k <= 40; ++k) CorrBinLimits[k] = float(k) * w;
    } else if (command == "quarter") {
      int s = 0, site = 0, v = 0;
      if (in >> s >> site >> v && s >= 0 && s < 64 && site >= 0 && site <= 1) CorrQuarterFlags[s + 64 * site] = v;
    } else if (command == "secval1" || command == "secval2") {
      int k = 0;
      float v = 0;
      if (in >> k >> v && k >= 0 && k < 64) (command == "secval1" ? CorrSectorValues1 : CorrSectorValues2)[k] = v;
    }
  }
  if (graph_files && *LibraryResult == 0) WriteFakeCorrelationGraphFiles(g_working_folder, Settings);
}

}  // extern "C"
