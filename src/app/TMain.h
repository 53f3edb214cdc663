#pragma once
// The program's one window. It holds the layout and binds each element's
// events to its handler; the work each handler does lives in the module it
// belongs to (acquire, view, files, port).

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSettings.h"
#include "core/MonotonicClock.h"
#include "core/PreviousView.h"
#include "platform/CheckBox.h"
#include "platform/ClickableImage.h"
#include "platform/ColorDialog.h"
#include "platform/ColorPanel.h"
#include "platform/FileDialog.h"
#include "platform/MenuBar.h"
#include "platform/ScrollBar.h"
#include "platform/Timer.h"
#include "view/Canvas.h"
#include "view/Navigation.h"

namespace korvalinx {

class Acquisition;
class DisplaySurface;
class SettingsElement;

// What differs between the program and its tests.
struct WindowOptions {
  // Where the settings file lives (next to the program, or in the user's
  // configuration folder when the program's folder is not writable).
  std::string settingsPath;
  // How File, Exit ends the process.
  std::function<void()> exitProcess;
  // The clock the calibration reads (tests use a fake one).
  NanosecondClock calibrationClock = &MonotonicNowNs;
  // The folder Help looks in after the current one (empty: the running
  // program's folder).
  std::string programFolder;
  // Ends the run once the close sequence has run (the program: the
  // application's exit, which also ends a loop that a handler still waits
  // in). Empty: the window only closes (tests that open many windows).
  std::function<void()> endRun;
};

// An element of the window in component order, as the settings walk it.
struct Component {
  std::string name;
  QObject* object;
};

class TMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMain(WindowOptions options);
  ~TMain() override;

  // Elements, in component order.
  ScrollBar* scrlDisplay;
  QGroupBox* gbDisplay;
  QLabel* lblFirst;
  QLabel* lbl1;
  QLabel* lblNumSamples;
  QLabel* lbl2;
  QLabel* Label1;
  ClickableImage* imgIcon;
  QLabel* lblMark1;
  QLabel* lblMark2;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label8;
  QLabel* lblDelta;
  QLabel* Label10;
  QPushButton* cmdZoomIN;
  QPushButton* cmdZoomOUT;
  QPushButton* cmdSample;
  QPushButton* cmdStats;
  CheckBox* chkContinousSample;
  QPushButton* cmdZoomMarked;
  QGroupBox* gbSampleSettings;
  QLabel* lbl3;
  QLabel* lbl4;
  QLabel* lbl5;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label7;
  QLabel* Label9;
  QLineEdit* txtDelay;
  QLineEdit* txtRate;
  QLineEdit* txtChannel;
  QLineEdit* txtInputPort;
  QPushButton* cmdSampleSettingsOK;
  ColorPanel* pnlForegroundColor;
  ColorPanel* pnlBackgroundColor;
  QLineEdit* txtSamplesize;
  QLineEdit* txtGranularity;
  QFrame* pnlAuthor;
  ClickableImage* imgAuthor;
  QLabel* Label11;
  QLabel* lblBuild;
  Timer* tmrAuthor;
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Load1;
  QAction* Import1;
  QAction* Save1;
  QAction* Export1;
  QAction* OpenInPulseView1;
  QAction* Exit1;
  QAction* Settings1;
  QMenu* Help1;
  QAction* About1;
  QAction* Help2;
  std::unique_ptr<FileDialog> OpenDialog1;
  std::unique_ptr<FileDialog> SaveDialog1;
  std::unique_ptr<FileDialog> ExportDialog1;
  std::unique_ptr<ColorDialog> ColorDialog1;
  Timer* tmrContinousSample;
  // Not one of the designed elements, and no setting: beside the display
  // group's title, how many holes the capture on screen has and how long
  // they are; hidden for a capture without holes.
  QLabel* lblHoles;

  // The view as the incremental redraw last drew it: the analyzer state's.
  PreviousView& previousView;

  const std::vector<Component>& components() const { return components_; }

  // Handlers.
  void FormCreate();
  void FormClose();
  void FormPaint();
  void FormResize();
  void FormMouseUp(Qt::MouseButton button, int x, int y);
  // A wheel turn over the traces: away from the user zooms in, towards the
  // user zooms out, a notch for a button click, around the sample under the
  // pointer; across (or with Shift) scrolls by the small step.
  void FormMouseWheel(QPoint angle, int x, Qt::KeyboardModifiers modifiers);
  void scrlDisplayScroll(int code, int newPosition);
  void imgIconClick();
  void cmdZoomINClick();
  void cmdZoomOUTClick();
  void gbSampleClick();
  void cmdStatsClick();
  void chkContinousSampleClick();
  void cmdZoomMarkedClick();
  void txtRateChange();
  void txtInputPortChange();
  void cmdSampleSettingsOKClick();
  void pnlForegroundColorClick();
  void pnlBackgroundColorClick();
  void imgAuthorClick();
  void tmrAuthorTimer();
  void tmrContinousSampleTimer();
  void Load1Click();
  void Import1Click();
  void Save1Click();
  void Export1Click();
  void OpenInPulseView1Click();
  void Exit1Click();
  void Settings1Click();
  void About1Click();
  void Help2Click();

  // Starting state of the view: scroll bar range and position, the
  // previously drawn view and the visible sample count.
  void InitView();

  // The first showing places the window on its screen (see TMainPlace.cpp).
  void setVisible(bool visible) override;

  // Invalidates the whole window and paints it before returning.
  void Repaint();

  // The outer size (frame, caption and menu bar included) that the drawing
  // geometry uses.
  int outerWidth() const;
  int outerHeight() const;

  // The persistent drawing surface of the client area.
  const QImage& surfaceImage() const;
  Canvas& canvas() { return canvas_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void buildLayout();
  void bindEvents();
  void redrawAndBlit();  // RedrawView to the current view, separators, blit
  // The time labels from the displayed capture's time base: Start and Length, and the
  // marks' three labels once a mouse release has written them.
  void showTimes();
  void showMarkTimes();
  // lblHoles for the capture on screen.
  void showHoles();
  void applyZoom(ZoomState (*zoom)(ZoomState));
  // A zoom that keeps the sample under client x where it is.
  void zoomAround(ZoomState (*zoom)(ZoomState), int x);
  // The whole displayed capture from its first sample.
  void fitCapture();
  // Moves the window into the available area of its screen if it does not
  // lie within it.
  void placeOnScreen();
  void chooseColour(ColorPanel* panel);
  void reportFileFailure(const std::string& message);
  // Reads the four capture fields (storing the divisor) and captures.
  void captureWithFields();
  // The Sample button while a capture runs: "Sampling" and the disabled look
  // from its start, "Sample" and the enabled look after its end, repainted
  // at once, so that it reads "Sampling" before the capture's first read.
  void showCapturePhase(CapturePhase phase);
  std::vector<SettingsElement*> settingsElements();

  template <typename T>
  T* add(const char* name, QWidget* parent);

  WindowOptions options_;
  DisplaySurface* surface_;
  Canvas canvas_;
  std::vector<Component> components_;
  std::vector<std::unique_ptr<SettingsElement>> settingsAdapters_;
  Acquisition* acquisition_ = nullptr;
  bool markTimesShown_ = false;
  WheelNotches zoomNotches_;
  WheelNotches scrollNotches_;
  bool shownOnce_ = false;
  bool placedWithFrame_ = false;
  bool closed_ = false;  // the close sequence has run
};

// Creates the one window, named "Main", and runs its open sequence (the
// window is not shown). The caller keeps it: nothing else refers to it.
TMain* CreateMainWindow(WindowOptions options);

}  // namespace korvalinx
