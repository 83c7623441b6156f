// The wide tables at the smallest window: the body scrolls sideways to its last
// column, and the header lines above it move with it. The summary's range table,
// wider than its list there, scrolls sideways to its Power Factor column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QTreeWidget>
#include <QVariant>

#include <string>

#include "app/commands.h"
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

// The span of a word of a row, in the list's viewport as it is scrolled now.
struct Span {
  int left, right;
};
Span WordSpan(QTreeWidget* list, QTreeWidgetItem* row, const QString& word) {
  const QString text = row->text(0);
  const QFontMetrics metrics(list->font());
  const int start = list->visualItemRect(row).left();
  const int before = metrics.horizontalAdvance(text.left(text.indexOf(word)));
  return {start + before, start + before + metrics.horizontalAdvance(word)};
}

TEST_F(TableScrollTest, SummaryScrollsToItsPowerFactorColumn) {
  StartQuietly();
  SetAllUnits(true);  // metres, millimetres and m/s, as a metric user reads it
  struct Case {
    int width, height;
    bool wider;  // the range table is wider than the list
  };
  for (const Case& c : {Case{771, 618, true}, Case{1600, 1000, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ResizeWindow(MainWindow, Keep, Keep, c.width, c.height);
    PanelState.PanelTab = 10;
    LayoutPanels();
    RefreshMainWindow(0);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the list lays out, then shows its bar
    QTreeWidget* list = ListWidget(ListSummary);
    ASSERT_NE(list, nullptr);
    // the range table's heading rows: "... Momentum     Power" over "... (N.s)    Factor"
    QTreeWidgetItem* power = nullptr;
    QTreeWidgetItem* factor = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = list->topLevelItem(i);
      if (row->text(0).contains("Momentum") && row->text(0).endsWith("Power")) power = row;
      if (power && !factor && row != power && row->text(0).endsWith("Factor")) factor = row;
    }
    ASSERT_NE(power, nullptr);
    ASSERT_NE(factor, nullptr);
    const int shown = list->viewport()->width();
    QScrollBar* bar = list->horizontalScrollBar();
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    bar->setValue(0);
    EXPECT_EQ(WordSpan(list, factor, "Factor").right > shown, c.wider);
    if (c.wider) {
      EXPECT_TRUE(bar->isVisibleTo(list)) << "the user sees there is more to the right";
    }
    // scrolled to the end, both words of the last column's heading are in view
    bar->setValue(bar->maximum());
    for (const Span& s : {WordSpan(list, power, "Power"), WordSpan(list, factor, "Factor")}) {
      EXPECT_GE(s.left, 0);
      EXPECT_LE(s.right, shown);
    }
    bar->setValue(0);
  }
}

}  // namespace
