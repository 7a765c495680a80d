/*
 * Implements floating windows on frameless Qt widgets. Each window stores its frame, opacity,
 * level and mouse handling beside the widget and passes changes on to Qt and the native styler. A
 * running animation overrides the stored frame or opacity until tick lands it or a new change ends
 * it where it stands. Completions go through the main queue instead of being called in place, so
 * they run after the window's state has settled.
 */
#include "ui/qt_host/qt_floating_windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "base/property_animation.h"
#include "ui/content_widget.h"
#include "ui/qt_host/qt_geometry.h"

namespace brellow::ui {

double primaryScreenHeight() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry().height() : 0;
}

namespace {

// 1000 / 16 gives about 62 ticks a second. Values are computed from the clock, not from a count of
// ticks, so a late tick skips ahead and does not stretch the movement.
constexpr int kFrameMilliseconds = 16;

// Owns the top-level widget, and through Qt's parent links its layout, timer and content widget;
// the content itself is shared. The three references must outlive the window. styler_ refers to
// the member of the QtFloatingWindows that made it, so that object has to stay alive as long as
// its windows.
class QtFloatingWindow final : public FloatingWindow {
 public:
  QtFloatingWindow(Dispatch& dispatch, const ContentPainters& painters,
                   const NativeWindowStyler& styler, const ScreenRect& frame)
      : dispatch_(dispatch), painters_(painters), styler_(styler), frame_(frame) {
    window_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    window_->setAttribute(Qt::WA_TranslucentBackground);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    // Without it a tool window hides whenever the application is inactive: always, here.
    window_->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    ticker_ = new QTimer(window_);
    ticker_->setInterval(kFrameMilliseconds);
    QObject::connect(ticker_, &QTimer::timeout, [this] { tick(); });
    applyFlags();
    place();
  }

  ~QtFloatingWindow() override {
    // The content hears that it has lost its window while the widget still exists. Deleting the
    // widget then takes the timer with it, so no tick can reach a destroyed object.
    setContent(nullptr);
    delete window_;  // pending completions are dropped with the window
  }

  ScreenRect frame() const override {
    // During a movement this is the frame of this moment, not the target.
    return frameAnimation_ ? frameAnimation_->valueAt(now()) : frame_;
  }
  void setFrame(const ScreenRect& frame) override {
    // Ended first, or the next tick would move the window back onto the old path.
    endFrameAnimation();
    frame_ = frame;
    place();
  }
  int level() const override { return level_; }
  void setLevel(int level) override {
    level_ = level;
    applyFlags();
  }
  double alpha() const override {
    return alphaAnimation_ ? alphaAnimation_->valueAt(now()) : alpha_;
  }
  void setAlpha(double alpha) override {
    endAlphaAnimation();
    alpha_ = alpha;
    window_->setWindowOpacity(alpha_);
  }
  void animateAlpha(double to, double durationSeconds, TimingCurve curve,
                    std::function<void()> completion) override {
    // Stores the opacity reached so far in alpha_, from which the new animation starts. A fade to
    // 1 interrupted at 0.4 by a fade to 0 runs from 0.4 down, without a jump.
    endAlphaAnimation();
    alphaAnimation_ =
        PropertyAnimation<double>{alpha_, to, now(), durationSeconds, curve, std::move(completion)};
    ticker_->start();
    // Applies the first value at once instead of one timer interval later.
    tick();
  }
  void animateFrame(const ScreenRect& to, double durationSeconds, TimingCurve curve,
                    std::function<void()> completion) override {
    endFrameAnimation();
    frameAnimation_ = PropertyAnimation<ScreenRect>{frame_,          to,    now(),
                                                    durationSeconds, curve, std::move(completion)};
    ticker_->start();
    tick();
  }
  void orderFront() override {
    window_->show();
    window_->raise();
    // Comes after show, because a hidden window is not styled.
    styleNatively();
  }
  void center() override {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const double height = primaryScreenHeight();
    const ScreenRect visible = toScreenSpace(globalRect(primary->availableGeometry()), height);
    const ScreenRect f = frame();
    // y points up, so two thirds of the free height go below the window and it sits above the
    // middle. A visible height of 900 and a window of 300 leave 600: 400 below, 200 above.
    setFrame(ScreenRect(visible.minX() + (visible.width() - f.width()) / 2,
                        visible.minY() + (visible.height() - f.height()) * 2 / 3, f.width(),
                        f.height()));
  }
  // The settings window takes the keyboard (the normal level does not refuse the focus).
  void makeKeyAndOrderFront() override {
    orderFront();
    window_->activateWindow();
  }
  bool isKeyWindow() const override { return window_->isActiveWindow(); }
  void orderOut() override { window_->hide(); }
  bool isVisible() const override { return window_->isVisible(); }
  void setIgnoresMouseEvents(bool ignores) override {
    ignoresMouse_ = ignores;
    applyFlags();
  }
  bool ignoresMouseEvents() const override { return ignoresMouse_; }
  WindowCollectionBehavior collectionBehavior() const override { return collection_; }
  void setCollectionBehavior(WindowCollectionBehavior behavior) override {
    collection_ = behavior;
    styleNatively();
  }
  void setContent(std::shared_ptr<FloatingWindowContent> content) override {
    if (content == content_) return;
    // The old content is told before its widget is deleted and before the new content takes its
    // place.
    if (content_) content_->windowDidChange(nullptr);
    delete widget_;
    widget_ = nullptr;
    content_ = std::move(content);
    if (!content_) return;
    // Content for which no painter is found gets no widget, but is still told of its window below.
    if (ContentPainter* painter = painters_.painterFor(*content_)) {
      widget_ = new ContentWidget(content_, *painter, dispatch_.clock(), window_);
      window_->layout()->addWidget(widget_);
    }
    content_->windowDidChange(this);
  }
  std::shared_ptr<FloatingWindowContent> content() const override { return content_; }

 private:
  double now() const { return dispatch_.clock().now(); }

  // One frame of whatever moves; an animation that has reached its end lands and completes.
  void tick() {
    // Collected first and queued last, when both animations are settled and the timer has been
    // dealt with, so a completion can start a new animation.
    std::vector<std::function<void()>> done;
    if (alphaAnimation_) {
      window_->setWindowOpacity(alpha());
      if (alphaAnimation_->hasEnded(now())) {
        // Once the animation is reset, alpha() reads alpha_, so the end value has to be stored
        // before that.
        alpha_ = alphaAnimation_->to;
        done.push_back(std::move(alphaAnimation_->completion));
        alphaAnimation_.reset();
      }
    }
    if (frameAnimation_) {
      place(frame());
      if (frameAnimation_->hasEnded(now())) {
        frame_ = frameAnimation_->to;
        done.push_back(std::move(frameAnimation_->completion));
        frameAnimation_.reset();
      }
    }
    // Both animations share the timer. setAlpha and setFrame leave it running when they end an
    // animation; the next tick stops it here if nothing moves.
    if (!alphaAnimation_ && !frameAnimation_) ticker_->stop();
    for (auto& completion : done)
      if (completion) dispatch_.main().async(std::move(completion));
  }

  // Ends a running animation where it stands and queues its completion.
  void endAlphaAnimation() {
    if (!alphaAnimation_) return;
    // Must precede the reset: alpha() gives the value in motion only while the animation exists.
    alpha_ = alpha();
    if (alphaAnimation_->completion) dispatch_.main().async(std::move(alphaAnimation_->completion));
    alphaAnimation_.reset();
  }
  void endFrameAnimation() {
    if (!frameAnimation_) return;
    frame_ = frame();
    if (frameAnimation_->completion) dispatch_.main().async(std::move(frameAnimation_->completion));
    frameAnimation_.reset();
  }

  void place() { place(frame_); }
  void place(const ScreenRect& frame) {
    // The conversion flips y: on a primary display 900 high, a frame 100 high at y 50 gets its top
    // edge at 900 - 50 - 100 = 750. toRect rounds to whole points, while frame_ keeps its
    // fractions.
    window_->setGeometry(qtRect(toGlobalSpace(frame, primaryScreenHeight())).toRect());
  }

  // The flags Qt has; changing them re-creates the native window, so it is styled again.
  void applyFlags() {
    // Read now, because setWindowFlags hides the window.
    const bool wasVisible = window_->isVisible();
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    // Only levels above normal stay on top, but a level below normal refuses the focus too.
    if (level_ > kNormalWindowLevel) flags |= Qt::WindowStaysOnTopHint;
    if (level_ != kNormalWindowLevel) flags |= Qt::WindowDoesNotAcceptFocus;
    if (ignoresMouse_) flags |= Qt::WindowTransparentForInput;
    // Two different levels above normal give the same flags, so a change between them rebuilds
    // nothing and reaches the window only through the styler.
    if (flags != window_->windowFlags()) {
      window_->setWindowFlags(flags);
      // Uses frame() and not frame_, so a change of flags during a movement does not throw the
      // window back to its start.
      place(frame());
      if (wasVisible) window_->show();
    }
    styleNatively();
  }

  void styleNatively() {
    if (!styler_ || !window_->isVisible()) return;  // the native window exists once shown
    styler_({window_, level_, collection_, ignoresMouse_, level_ == kNormalWindowLevel});
  }

  Dispatch& dispatch_;
  const ContentPainters& painters_;
  const NativeWindowStyler& styler_;
  QWidget* window_ = nullptr;
  QTimer* ticker_ = nullptr;
  // Becomes null if the widget is destroyed some other way, so setContent cannot delete it twice.
  QPointer<ContentWidget> widget_;
  std::shared_ptr<FloatingWindowContent> content_;
  // While an animation runs, this holds its starting frame, as alpha_ does its starting opacity.
  ScreenRect frame_;
  int level_ = kNormalWindowLevel;
  double alpha_ = 1;
  bool ignoresMouse_ = false;
  WindowCollectionBehavior collection_ = kWindowCollectionBehaviorDefault;
  std::optional<PropertyAnimation<double>> alphaAnimation_;
  std::optional<PropertyAnimation<ScreenRect>> frameAnimation_;
};

}  // namespace

QtFloatingWindows::QtFloatingWindows(Dispatch& dispatch, const ContentPainters& painters,
                                     NativeWindowStyler styler)
    : dispatch_(dispatch), painters_(painters), styler_(std::move(styler)) {}

std::unique_ptr<FloatingWindow> QtFloatingWindows::createWindow(const ScreenRect& frame) {
  return std::make_unique<QtFloatingWindow>(dispatch_, painters_, styler_, frame);
}

}  // namespace brellow::ui
