// Shared records of the desktop layer's Qt side: the number registries, the
// event queue and the current drawing output. Only platform/qt includes this.
#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/gui.h"

class QMenu;
class QMenuBar;
class QAction;

class QTimer;
class QPainter;

// One queued event.
struct QueuedEvent {
  int kind = NoEvent;
  int window = -1;
  int gadget = -1;
  int menuItem = 0;
  int subKind = 0;
  int timer = 0;
  int mouseX = 0;  // inner-area coordinates of the window when it happened
  int mouseY = 0;
  bool hasMouse = false;
};

// The window widget: the inner area is its central widget.
class TolvWindow : public QMainWindow {
 public:
  int number = -1;
  QWidget* inner = nullptr;
  int64_t backgroundImage = 0;  // painted under the gadgets (splash window)
  bool inputBlocked = false;  // SetWindowDisabled
  bool modal = false;
  int shownOrder = 0;  // the later a modal window was shown, the higher it stands
  bool closedForEnd = false;  // its close box given since it was last shown, the end being asked
  // The inner size the program asked for or the user made; the window system
  // confirms a resize later, so reads do not wait for it.
  int innerWidth = 0;
  int innerHeight = 0;
  QSize requestedOuter;
  explicit TolvWindow(QWidget* parent);
  ~TolvWindow() override;
  bool innerSizePending = false;  // ApplyInnerSizeLater was called
  // Sizes the window so its inner area is innerWidth x innerHeight below the
  // menu bar as it is now.
  void ApplyInnerSize();
  // The same once the events are read next (WaitForEvent): a menu bar being built
  // changes its height with each title, and the layout and drawing that a new size
  // sets off must not run until the bar is complete.
  void ApplyInnerSizeLater() { innerSizePending = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
};

struct WindowRecord {
  QPointer<TolvWindow> widget;
  int menuBar = -1;                   // menu number of its bar
  std::map<int, int> shortcuts;       // key code -> menu item
  std::map<int, int> keyEquivalents;  // from menu-bar texts: key code -> item
  std::map<int, QTimer*> timers;
};

struct GadgetRecord {
  int kind = 0;
  int window = -1;
  QPointer<QWidget> widget;
  QImage canvasImage;        // canvas gadgets
  int64_t imageHandle = 0;   // image gadgets
  QColor background;         // canvas background
  int rowHeight = 0;         // list gadgets, 0 = style default
  QButtonGroup* group = nullptr;
  bool settingText = false;  // suppresses "changed" while the program writes
  QString setText;           // string gadgets: the text the program last put there
  QPalette originalPalette;
};

struct MenuRecord {
  bool isBar = false;
  int window = -1;            // bar: its window; popup: window of the last ShowPopupMenu
  QPointer<QMenuBar> bar;
  QPointer<QMenu> popup;
  std::vector<QMenu*> open;   // the menu items are added to (titles and sub-menus)
  std::multimap<int, QAction*> items;
};

struct FontRecord {
  QFont font;
};

struct ImageRecord {
  QImage image;
};

// Everything the layer holds; one instance for the process.
struct GuiState {
  std::map<int, WindowRecord> windows;
  std::map<int, GadgetRecord> gadgets;
  std::map<int, MenuRecord> menus;
  std::map<int, FontRecord> fonts;
  std::map<int, ImageRecord> images;
  std::deque<QueuedEvent> queue;
  QueuedEvent current;
  std::vector<QWidget*> gadgetListStack;  // open containers, innermost last
  int gadgetListWindow = -1;
  int currentMenu = -1;
  int lastActiveWindow = -1;
  int nextFreeNumber = 1000000;
  int lastOptionParentGadget = -2;  // for grouping consecutive option gadgets
  QPointer<QButtonGroup> lastOptionGroup;
};

GuiState& Gui();

// Helpers shared by the implementation files.
QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
QColor ColourFromPacked(int64_t colour);  // 24-bit, alpha 255
QColor ColourFromRgba(int64_t colour);    // with alpha
int64_t PackedFromColour(const QColor& colour, bool withAlpha);
int NewNumber(int requested);  // -1 gives a free number
void PostEvent(const QueuedEvent& event);
void RunCallbacks(const QueuedEvent& event, bool focusOnly);
bool HasGadgetCallback(int gadget, int subKind);
int WindowOfWidget(const QWidget* widget);
int GadgetOfWidget(const QWidget* widget);
TolvWindow* WindowWidget(int window);
GadgetRecord* FindGadget(int gadget);
QPoint MouseInInner(int window);
bool WindowInputBlocked(int window);

// Handles: a kind tag in the upper bits and the number below.
enum HandleKind { HandleWindow = 1, HandleImage = 2, HandleFont = 3, HandleGadget = 4, HandleCanvasImage = 5 };
int64_t MakeHandle(int kind, int number);
bool SplitHandle(int64_t handle, int& kind, int& number);
// The image behind an image or canvas-image handle, nullptr when gone.
QImage* ImageOfHandle(int64_t handle);
const QFont* FontOfHandle(int64_t handle);
QFont ResolveFont(const std::string& family, int size, int flags);

// Scripted dialogs, shared by the dialog and menu files.
bool ScriptedActive();
void ScriptLog(const std::string& line);
int ScriptNextPopupChoice();
bool ScriptNextDesktopAnswer();  // OpenWebPage, OpenDocument: true unless queued otherwise

// Every modal wait of the program (a box, a requester, its question, the print dialog):
// the dialog shown and waited on until answered, giving what its exec() gives. Once the
// program is asked to end (EndRequested) no wait begins and the answer is Rejected, as
// Escape answers it, so that a loop around it ends too; notShown, when given, then stands
// in for the dialog (says a message where somebody may read it). A wait the end cuts
// short answers Rejected whatever was pressed in the same moment.
class QDialog;
int RunModalDialog(QDialog& dialog, const std::function<void()>& notShown = {});

// Printing, shared by the print dialog and the raster drawing on a page.
class QPrinter;
QPrinter* ThePrinter();
bool PrinterGoesToPdf();
QPainter* PrintJobPainter();  // nullptr outside a print job
bool SaveQImageAsPng(const QImage& image, const std::string& path);
// Called before a canvas or an image is replaced, resized or freed: the
// current drawing on it lets go of the pixels (gone: it ends).
void ReleaseDrawingTarget(bool canvas, int number, bool gone);
