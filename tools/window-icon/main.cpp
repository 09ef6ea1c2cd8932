// Writes the window's own icon, 32 x 32 pixels in 16 colours, from the icon's
// 32-pixel rendering: each pixel becomes the nearest of the classic VGA
// colours (bright magenta left out, so that transparency is the sixteenth),
// and the result is an XPM file that the window compiles in:
//   window-icon quorvex-32.png quorvex_icon.xpm
#include <QColor>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr QRgb kPalette[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                             0x800080, 0x008080, 0xc0c0c0, 0x808080, 0xff0000,
                             0x00ff00, 0xffff00, 0x0000ff, 0x00ffff, 0xffffff};
constexpr char kCodes[] = "kmgonpteawlyrch";  // one XPM character per colour
constexpr char kTransparent = ' ';

char NearestCode(QRgb pixel) {
  if (qAlpha(pixel) < 128) return kTransparent;
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < static_cast<int>(std::size(kPalette)); ++i) {
    const int dr = qRed(pixel) - qRed(kPalette[i]);
    const int dg = qGreen(pixel) - qGreen(kPalette[i]);
    const int db = qBlue(pixel) - qBlue(kPalette[i]);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return kCodes[best];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: window-icon BILD.png BILD.xpm\n");
    return 2;
  }
  const QImage picture =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
  if (picture.isNull() || picture.size() != QSize(32, 32)) {
    std::fprintf(stderr, "window-icon: %s ist kein lesbares Bild von 32 x 32 Punkten\n", argv[1]);
    return 1;
  }
  std::string xpm = "/* XPM */\nstatic const char* const quorvex_icon_xpm[] = {\n";
  xpm += "\"32 32 16 1\",\n\"  c None\",\n";
  for (int i = 0; i < static_cast<int>(std::size(kPalette)); ++i) {
    xpm += '"' + std::string(1, kCodes[i]) + " c " +
           QColor(kPalette[i]).name().toUpper().toStdString() + "\",\n";
  }
  for (int y = 0; y < picture.height(); ++y) {
    xpm += '"';
    for (int x = 0; x < picture.width(); ++x) xpm += NearestCode(picture.pixel(x, y));
    xpm += y + 1 < picture.height() ? "\",\n" : "\"};\n";
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(xpm.data(), static_cast<qint64>(xpm.size())) != static_cast<qint64>(xpm.size()) ||
      !out.flush()) {
    std::fprintf(stderr, "window-icon: %s kann nicht geschrieben werden\n", argv[2]);
    return 1;
  }
  return 0;
}
