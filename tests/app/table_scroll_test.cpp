// The wide tables at the smallest window: the body scrolls sideways to its last
// column, and the header lines above it move with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVariant>

#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "data/options.h"
#include "shell_test_home.h"

namespace {

using TableScrollTest = ProgramTest;

QTreeWidget* ListWidget(int gadget) {
  for (QWidget* w : QApplication::allWidgets()) {
    QVariant number = w->property("tolvGadget");
    if (number.isValid() && number.toInt() == gadget) return qobject_cast<QTreeWidget*>(w);
  }
  return nullptr;
}

TEST_F(TableScrollTest, WideTablesScrollSidewaysWithTheirHeader) {
  StartQuietly();
  ResizeWindow(MainWindow, Keep, Keep, 771, 618);
  PanelState.PanelTab = 0;
  QTreeWidget* body = ListWidget(ListTableBody);
  QTreeWidget* header = ListWidget(ListTableHeader);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(header, nullptr);
  struct Case {
    const char* what;
    int64_t type;
  };
  for (const Case& c : {Case{"Practical", 2}, Case{"Esoteric", 3}, Case{"Custom", 10}}) {
    SCOPED_TRACE(c.what);
    PanelState.TableType = c.type;
    LayoutPanels();
    RefreshMainWindow(0);
    QCoreApplication::processEvents();
    QScrollBar* bar = body->horizontalScrollBar();
    // the longest line is wider than the list: the bar is there and reaches its end
    const int longest = body->columnWidth(0);
    ASSERT_GT(longest, body->viewport()->width());
    EXPECT_EQ(body->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(bar->maximum(), longest - body->viewport()->width());
    bar->setValue(bar->maximum());
    EXPECT_EQ(header->horizontalScrollBar()->value(),
              std::min(bar->maximum(), header->horizontalScrollBar()->maximum()));
    EXPECT_GT(header->horizontalScrollBar()->value(), 0);
    // a refresh refills both lists; the header takes the body's place again
    RefreshMainWindow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->horizontalScrollBar()->value(),
              std::min(bar->value(), header->horizontalScrollBar()->maximum()));
    bar->setValue(0);
    EXPECT_EQ(header->horizontalScrollBar()->value(), 0);
  }
}

}  // namespace
