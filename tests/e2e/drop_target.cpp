// A window that takes one drop and writes what it was offered to standard
// output: one line per format, the format's name, a TAB and its bytes in
// hex; then it ends. The end-to-end tests drag results onto it.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstdio>

namespace {

class DropTarget : public QWidget {
 public:
  DropTarget() {
    setWindowTitle(QStringLiteral("Ablage"));
    setAcceptDrops(true);
    resize(300, 300);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    for (const QString& format : event->mimeData()->formats()) {
      std::printf("%s\t%s\n", qPrintable(format),
                  event->mimeData()->data(format).toHex().constData());
    }
    std::fflush(stdout);
    event->acceptProposedAction();
    QCoreApplication::exit(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  DropTarget target;
  target.move(0, 0);
  target.show();
  return QApplication::exec();
}
