// Subjects, observers and the window notification of dialog controls.
//
// A subject keeps an intrusive list of observers (their first two members are
// the links) and tells each of them about an aspect, a small record whose
// four-character signature names its kind. Dialog views broadcast a window
// notification ("XWND") for every control event; the observers below keep
// dependent controls in step with an edit field, a check box or a radio
// button, or forward notifications to a behaviour object. A subject never
// owns its observers: destroying it only unlinks them.
//
// Everything here is platform-free: observers reach the dialog's controls
// through the view's control operations (XWndViewBase), which the Windows
// dialog view carries out on real controls and tests carry out on a table.
#pragma once
#include <cstdint>

#include "core/xintrusive_list.h"

constexpr uint32_t kXWndNotificationSignature = 0x58574E44;  // 'XWND'

class XAspect {
 public:
  explicit XAspect(uint32_t signature) : fSignature(signature) {}
  virtual ~XAspect() = default;
  uint32_t GetSigniture() const { return fSignature; }

 private:
  uint32_t fSignature;
};

class XObserver {
 public:
  XObserver() = default;
  XObserver(const XObserver&) = delete;
  XObserver& operator=(const XObserver&) = delete;
  virtual ~XObserver() = default;
  virtual void OnNotify(const XAspect& aspect) = 0;

  XObserver* NextObserver() const { return static_cast<XObserver*>(fLinks.fNext); }
  XObserver* PreviousObserver() const { return static_cast<XObserver*>(fLinks.fPrevious); }

  // The subject's links; both null while not attached.
  XIntrusiveLinks fLinks;
};

class XSubject {
 public:
  XSubject();
  XSubject(const XSubject&) = delete;
  XSubject& operator=(const XSubject&) = delete;
  virtual ~XSubject();
  virtual void AddObserver(XObserver* observer);      // at the tail
  virtual void RemoveObserver(XObserver* observer);   // when attached
  virtual void RemoveAllObservers();
  // Calls every observer but the one to skip, from the head; an observer may
  // remove itself (or be removed) while it is called.
  virtual void NotifyAllObservers(XObserver* skip, const XAspect& aspect);
  int32_t CountObservers() const { return fObservers.Count(); }

 protected:
  XObserver* FirstObserver() const { return static_cast<XObserver*>(fObservers.Head()); }

 private:
  XIntrusiveDoubleList fObservers;
};

// The model of a dialog or palette: a subject with nothing added.
class XModel : public XSubject {};

class XWndViewBase;

// Kinds of window notifications.
enum XWndNotifyKind : int16_t {
  kXWndNotifyOther = 0,
  kXWndNotifyButton = 1,       // a button was clicked or set
  kXWndNotifyProgramSet = 2,   // only asked for: sent as a button notification with reason 2
  kXWndNotifyEditChanged = 3,  // an edit's text changed or was set
  kXWndNotifyEditFocus = 4,    // an edit got the focus
  kXWndNotifyUser = 5,         // a user notification of a framework control
};
constexpr int16_t kXWndReasonUser = 0;
constexpr int16_t kXWndReasonProgram = 2;

class XWndNotification : public XAspect {
 public:
  XWndNotification(XWndViewBase* view, int controlID, void* data, int16_t kind, int16_t reason)
      : XAspect(kXWndNotificationSignature), fView(view), fControlID(controlID), fData(data), fKind(kind),
        fReason(reason) {}
  XWndViewBase* fView;  // the dialog's view, which knows its window
  int fControlID;
  void* fData;          // a notification record, the user notification pair, or null
  int16_t fKind;
  int16_t fReason;
};

// What a window observer may ask of the dialog's controls, and the
// notification filter of dialog views: an observer hears a notification only
// when it listens to every kind (0) or to the notification's kind, and the
// control lies in its watched range.
class XWndViewBase : public XSubject {
 public:
  void NotifyAllObservers(XObserver* skip, const XAspect& aspect) override;
  // Builds the notification and broadcasts it; kind 2 (set by the program)
  // goes out as kind 1 with reason 2.
  void NotifyDependents(int16_t kind, int controlID, void* data);
  // When the button is now checked or indeterminate, unchecks every other
  // existing button of the range.
  void ToggleCtlCheck(int controlID, int first, int last);

  virtual bool HasCtl(int controlID) const = 0;
  virtual bool IsCtlEnabled(int controlID) const = 0;  // false for a missing control
  virtual void SetCtlEnable(int controlID, bool enable) = 0;
  virtual int GetCtlTextLen(int controlID) const = 0;
  virtual int GetCtlCheck(int controlID) const = 0;     // 0, 1 or 2 (indeterminate)
  virtual void SetCtlCheckQuietly(int controlID, int state) = 0;  // no notification
  virtual int GetCtlFocus() const = 0;                   // 0 when none
  virtual void SetCtlFocus(int controlID) = 0;
  virtual void SelectCtlText(int controlID) = 0;         // whole text, caret scrolled into view
};

class XWndObserver : public XObserver {
 public:
  enum Flags : uint32_t { kSelectText = 1, kFocus = 2, kEnable = 0x10000 };
  XWndObserver(int16_t kind, uint32_t flags, int16_t firstWatched, int16_t lastWatched, int16_t firstDependent,
               int16_t lastDependent)
      : fKind(kind), fFlags(flags), fFirstWatched(firstWatched), fLastWatched(lastWatched),
        fFirstDependent(firstDependent), fLastDependent(lastDependent) {}
  bool Hears(const XWndNotification& notification) const;

  int16_t fKind;
  uint32_t fFlags;
  int16_t fFirstWatched, fLastWatched;
  int16_t fFirstDependent, fLastDependent;
};

class XEditObserver : public XWndObserver {
 public:
  XEditObserver(int16_t editID, int16_t firstDependent, int16_t lastDependent, uint32_t flags)
      : XWndObserver(kXWndNotifyEditChanged, flags, editID, editID, firstDependent, lastDependent) {}
  void OnNotify(const XAspect& aspect) override;
};

class XButtonObserver : public XWndObserver {
 public:
  XButtonObserver(int16_t firstWatched, int16_t lastWatched, int16_t firstDependent, int16_t lastDependent,
                  uint32_t flags)
      : XWndObserver(kXWndNotifyButton, flags, firstWatched, lastWatched, firstDependent, lastDependent) {}
  // Judges the first watched button: on when checked or indeterminate.
  void OnNotify(const XAspect& aspect) override;

 protected:
  virtual int16_t JudgedButton() const { return fFirstWatched; }
};

class XCheckObserver : public XButtonObserver {
 public:
  XCheckObserver(int16_t checkID, int16_t firstDependent, int16_t lastDependent, uint32_t flags)
      : XButtonObserver(checkID, checkID, firstDependent, lastDependent, flags) {}
};

class XRadioObserver : public XButtonObserver {
 public:
  XRadioObserver(int16_t radioID, int16_t firstInGroup, int16_t lastInGroup, int16_t firstDependent,
                 int16_t lastDependent, uint32_t flags)
      : XButtonObserver(firstInGroup, lastInGroup, firstDependent, lastDependent, flags), fRadioID(radioID) {}

 protected:
  // Whichever button of the group was clicked, its own button decides.
  int16_t JudgedButton() const override { return fRadioID; }

 private:
  int16_t fRadioID;
};

// A behaviour of a dialog that listens to notifications of its controls.
class XUIBehavior {
 public:
  XUIBehavior() = default;
  XUIBehavior(const XUIBehavior&) = delete;
  XUIBehavior& operator=(const XUIBehavior&) = delete;
  virtual ~XUIBehavior() = default;
  virtual void OnNotify(const XAspect&) {}

 protected:
  XWndViewBase* fView = nullptr;
};

// Forwards every notification of its range to its listener.
class XWndBroadcaster : public XWndObserver {
 public:
  XWndBroadcaster(int16_t firstWatched, int16_t lastWatched, XUIBehavior* listener)
      : XWndObserver(kXWndNotifyOther, 0, firstWatched, lastWatched, 0, 0), fListener(listener) {}
  void SetListener(XUIBehavior* listener) { fListener = listener; }
  void OnNotify(const XAspect& aspect) override {
    if (fListener != nullptr) fListener->OnNotify(aspect);
  }

 private:
  XUIBehavior* fListener;
};

// Check boxes of which at most one is on (all may be off).
class XCheckRadioGroup : public XUIBehavior {
 public:
  XCheckRadioGroup(int16_t firstCheck, int16_t lastCheck) : fBroadcaster(firstCheck, lastCheck, nullptr) {}
  ~XCheckRadioGroup() override;
  void Initialize(XWndViewBase* view);
  void OnNotify(const XAspect& aspect) override;

 private:
  XWndBroadcaster fBroadcaster;
};
