// Writes the window's XPM icon as a PNG, for the desktop's icon theme, which
// looks for PNG files: icon-png quorvex_icon.xpm quorvex.png
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: icon-png BILD.xpm BILD.png\n");
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  if (icon.isNull()) {
    std::fprintf(stderr, "icon-png: %s ist kein lesbares XPM-Bild\n", argv[1]);
    return 1;
  }
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "icon-png: %s kann nicht geschrieben werden\n", argv[2]);
    return 1;
  }
  return 0;
}
