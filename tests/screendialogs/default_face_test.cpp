// The face and cell sizes the screen starts with, from what the profile
// says. The desktop is one of the test's own making, so that the result
// does not depend on the fonts installed: its "monospace" is a face of its
// own ("Tarvek Test Mono", a copy of DejaVu Sans Mono under another name),
// and "Courier" is an alias of DejaVu Sans Mono, as the desktop's stand-in
// for a face it does not have.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_fixture.h"
#include "screen/screen.h"
#include "shell/state.h"

namespace {

const char kOwnMono[] = "Tarvek Test Mono";

// Writes the test's desktop fonts under `dir` and points fontconfig at it.
void MakeDesktop(const std::string& dir) {
  std::string fonts = dir + "/fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", fonts + "/OwnMono.ttf");
  std::ofstream(dir + "/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<dir>" << fonts << "</dir>\n"
      << "<cachedir>" << dir << "/cache</cachedir>\n"
      << "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>" << fonts
      << "/</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" << kOwnMono
      << "</string></edit></match>\n"
      << "<alias><family>monospace</family><prefer><family>" << kOwnMono << "</family></prefer></alias>\n"
      << "<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
      << "<alias><family>Courier</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
      << "</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
}

std::string Face() {
  char face[LF_FACESIZE] = {};
  SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONTFACE, reinterpret_cast<LPARAM>(face));
  return face;
}

std::string Size(WPARAM mode) {
  LRESULT r = SendMessage(shell.hwndScreen, STM_GETMODE, mode, 0);
  return std::to_string(LOWORD(r)) + "x" + std::to_string(HIWORD(r));
}

// The sizes the Fonts dialog offers for the screen's face: the smallest and
// the largest, as "WxH".
int CollectSizes(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
  auto* out = reinterpret_cast<std::vector<std::string>*>(data);
  out->push_back(std::to_string(lf->lfWidth) + "x" + std::to_string(lf->lfHeight));
  return 1;
}
std::vector<std::string> OfferedSizes() {
  std::vector<std::string> sizes;
  std::string face = Face();
  HDC dc = GetDC(shell.hwndMain);
  EnumFonts(dc, face.c_str(), CollectSizes, reinterpret_cast<LPARAM>(&sizes));
  ReleaseDC(shell.hwndMain, dc);
  return sizes;
}

class ScreenFont : public e2e::ProgramTest {};

TEST_F(ScreenFont, TheDesktopsMonospaceUnlessTheProfileNamesAFaceOfItsOwn) {
  const struct {
    const char* profile;
    std::string face;
  } cases[] = {
      {"", kOwnMono},                                   // no face: the first start
      {"Fontface=Courier\n", kOwnMono},                 // the default the first start wrote
      {"Fontface=courier\n", kOwnMono},
      {"Fontface=DejaVu Sans Mono\n", "DejaVu Sans Mono"},  // the user's own choice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    InChild([&] {
      MakeDesktop(dir_);
      e2e::Pty host;
      WriteProfile(e2e::Com1(host), c.profile);
      RunTarvek([&] {
        EXPECT_EQ(Face(), c.face);
        // The default cell sizes, the 80-column one in use.
        EXPECT_EQ(Size(STMODE_FONT80), "8x13");
        EXPECT_EQ(Size(STMODE_FONT132), "5x10");
        EXPECT_EQ(shell.screen.cxChar, 8);
        Close();
      });
    });
  }
}

TEST_F(ScreenFont, SizesOutsideWhatTheFaceOffersBecomeTheNearestItOffers) {
  InChild([&] {
    MakeDesktop(dir_);
    e2e::Pty host;
    WriteProfile(e2e::Com1(host),
                 "NFontWidth=100\nNFontHeight=1000\nSFontWidth=1\nSFontHeight=1\n");
    RunTarvek([&] {
      std::vector<std::string> offered = OfferedSizes();
      ASSERT_GE(offered.size(), 2u);
      EXPECT_EQ(Size(STMODE_FONT80), offered.back()) << "the largest";
      EXPECT_EQ(Size(STMODE_FONT132), offered.front()) << "the smallest";
      EXPECT_LT(shell.screen.cyChar, 40);
      Close();
    });
  });
}

}  // namespace
