// The real window on the offscreen platform over a real file system with
// three drives: c: is "/", d: and e: are directories of a temporary tree.
// Message boxes are answered and desktop opens recorded at the window's own
// interfaces.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/search_texts.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_doubles.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/clipboard_box.h"
#include "toolkit/qt/desktop_open.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/form1_window.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "toolkit/qt/sorted_list.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex::testing {

inline QString Q(const Text& text) { return QString::fromStdU16String(text); }
inline Text T(const QString& text) { return text.toStdU16String(); }

inline constexpr QEvent::Type kEventPass = static_cast<QEvent::Type>(QEvent::User + 17);

// Runs action at every pass of pending events while it lives, as input that
// keeps arriving during a search would. The event is posted again only after
// the action, so passes nested inside the action do not see it.
class EachEventPass : public QObject {
 public:
  explicit EachEventPass(std::function<void()> action) : action_(std::move(action)) { Post(); }
  bool event(QEvent* event) override {
    if (event->type() != kEventPass) return QObject::event(event);
    action_();
    Post();
    return true;
  }

 private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(kEventPass)); }
  std::function<void()> action_;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    tree.MakeDir("d");
    tree.MakeDir("e");
    form = std::make_unique<Form1Window>(fs, messages, opener);
  }

  // Loads the window as start-up does, without a command-line argument.
  void Load(const Text& argument = u"") { ASSERT_TRUE(form->logic().Form_Load(argument)); }

  QtForm1Widgets& ui() { return form->ui(); }
  void SetVerz(const Text& text) { ui().Verz->SetText(Q(text)); }
  Text Verz() { return T(ui().Verz->text()); }
  Text StatusText() { return T(ui().Status->text()); }
  std::vector<Text> Results() {
    std::vector<Text> items;
    for (int row = 0; row < ui().List3->Count(); ++row) items.push_back(T(ui().List3->ItemAt(row)));
    return items;
  }
  // What was opened, as the file URLs the desktop was given.
  std::vector<QUrl> OpenedUrls() {
    std::vector<QUrl> urls;
    for (const std::string& path : opener.opened) urls.push_back(FileUrl(path));
    return urls;
  }
  std::vector<Text> Errors() {
    std::vector<Text> items;
    for (int row = 0; row < ui().ErrLog->Count(); ++row)
      items.push_back(T(ui().ErrLog->ItemAt(row)));
    return items;
  }

  // A search as the user starts one: Verz, Mask, then a click on Starte.
  void Search(const Text& directory, const Text& mask) {
    SetVerz(directory);
    ui().Mask->SetText(Q(mask));
    QTest::mouseClick(ui().Starte, Qt::LeftButton);
  }

  // A double-click as the system delivers one: press, release, double-click,
  // release.
  static void DoubleClick(QAbstractItemView& view, QPoint where) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, where);
  }

  // Runs action at the n-th pass of pending events from now (1: the next),
  // as user input arriving while a search runs would. A posted event that
  // posts itself again is delivered once per pass.
  void AtEventPass(int n, std::function<void()> action) {
    class PassCounter : public QObject {
     public:
      PassCounter(int n, std::function<void()> action) : left_(n), action_(std::move(action)) {
        Post();
      }
      bool event(QEvent* event) override {
        if (event->type() != kEventPass) return QObject::event(event);
        if (--left_ > 0) {
          Post();
        } else {
          action_();
          deleteLater();
        }
        return true;
      }

     private:
      void Post() { QCoreApplication::postEvent(this, new QEvent(kEventPass)); }
      int left_;
      std::function<void()> action_;
    };
    new PassCounter(n, std::move(action));  // deletes itself
  }

  TempTree tree;
  PosixFileSystem real_fs{{{u'c', "/"}, {u'd', tree.Posix("d")}, {u'e', tree.Posix("e")}}};
  FaultyFileSystem fs{real_fs};
  ScriptedMessages messages;
  RecordingOpener opener;
  std::unique_ptr<Form1Window> form;
};

}  // namespace quorvex::testing
