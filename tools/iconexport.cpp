// Writes the program's KERMIT icon for the desktop's icon theme:
//   iconexport OUTDIR SIZE...
// makes OUTDIR/<N>x<N>/apps/tarvek.png for every SIZE N (the build passes
// the sizes of the hicolor theme) and OUTDIR/scalable/apps/tarvek.svg. The
// icon is pixel art, so the PNGs are scaled nearest-neighbour (no blurred
// edges) and the SVG is the very same drawing: one rectangle per run of equal
// opaque pixels in a row.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "plat/resources.h"
#include "plat/user.h"
#include "resources/resources.h"

namespace {

constexpr const char* kName = "tarvek";

// The program's icon, as the program itself loads it. LoadIcon's handle is
// the registered IconResource.
const IconResource* ProgramIcon() {
  HINSTANCE inst = GetProgramInstance();
  RegisterProgramResources(inst);
  auto* icon = reinterpret_cast<const IconResource*>(LoadIcon(inst, "KERMIT"));
  if (!icon || !icon->pixels || icon->width <= 0 || icon->height <= 0) return nullptr;
  return icon;
}

// Nearest-neighbour: every target pixel takes the source pixel under its
// centre.
QImage Scaled(const IconResource& icon, int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    int sy = (2 * y + 1) * icon.height / (2 * size);
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size; ++x) {
      int sx = (2 * x + 1) * icon.width / (2 * size);
      line[x] = icon.pixels[sy * icon.width + sx];
    }
  }
  return img;
}

bool WritePng(const IconResource& icon, const QString& outDir, int size) {
  QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
  QString file = QStringLiteral("%1/%2.png").arg(dir, QLatin1String(kName));
  if (!QDir().mkpath(dir) || !Scaled(icon, size).save(file, "PNG")) {
    std::fprintf(stderr, "iconexport: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

void WriteRun(QTextStream& out, int x, int y, int length, uint32_t argb) {
  QColor c = QColor::fromRgba(argb);
  out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << length
      << "\" height=\"1\" fill=\"" << c.name(QColor::HexRgb) << '"';
  if (c.alpha() != 255) out << " fill-opacity=\"" << QString::number(c.alphaF(), 'f', 3) << '"';
  out << "/>\n";
}

bool WriteSvg(const IconResource& icon, const QString& outDir) {
  QString dir = outDir + QStringLiteral("/scalable/apps");
  QString path = QStringLiteral("%1/%2.svg").arg(dir, QLatin1String(kName));
  QFile file(path);
  if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "iconexport: cannot write %s\n", qPrintable(path));
    return false;
  }
  QTextStream out(&file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width << "\" height=\""
      << icon.height << "\" viewBox=\"0 0 " << icon.width << ' ' << icon.height
      << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height; ++y) {
    const uint32_t* row = icon.pixels + y * icon.width;
    int x = 0;
    while (x < icon.width) {
      int end = x + 1;
      while (end < icon.width && row[end] == row[x]) ++end;
      if (row[x] >> 24) WriteRun(out, x, y, end - x, row[x]);
      x = end;
    }
  }
  out << "</svg>\n";
  out.flush();
  return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

// A size argument: a whole number of pixels, 1 to 1024.
int SizeOf(const char* arg) {
  char* end = nullptr;
  long n = std::strtol(arg, &end, 10);
  return end != arg && *end == '\0' && n >= 1 && n <= 1024 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: iconexport OUTDIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i)
    if (!SizeOf(argv[i])) {
      std::fprintf(stderr, "iconexport: not a size: %s\n", argv[i]);
      return 2;
    }
  const IconResource* icon = ProgramIcon();
  if (!icon) {
    std::fprintf(stderr, "iconexport: the program has no KERMIT icon\n");
    return 1;
  }
  QString outDir = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  for (int i = 2; i < argc; ++i) ok = WritePng(*icon, outDir, SizeOf(argv[i])) && ok;
  ok = WriteSvg(*icon, outDir) && ok;
  return ok ? 0 : 1;
}
