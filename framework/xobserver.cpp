// The subject's broadcast, the dialog view's notification filter and the
// observers that keep dependent controls in step. See xobserver.h.
#include "xobserver.h"

// Carries aspects from a subject to its observers and turns control notifications into changes on
// other controls. NotifyDependents builds a notification on the stack, the view's
// NotifyAllObservers passes it to the observers whose Hears accepts it, and their OnNotify acts
// back on the view. Observers check the signature before casting the aspect, and must not keep its
// address after the call.
XSubject::XSubject()
    : fObservers([](void* item) -> XIntrusiveLinks& { return static_cast<XObserver*>(item)->fLinks; }) {}

XSubject::~XSubject() { fObservers.RemoveAll(); }

void XSubject::AddObserver(XObserver* observer) {
  // An observer has a single pair of links, so it can stand in one list, once; adding it twice
  // would break the chain.
  if (observer == nullptr || fObservers.Contains(observer)) return;
  fObservers.Append(observer);
}

void XSubject::RemoveObserver(XObserver* observer) { fObservers.Remove(observer); }

void XSubject::RemoveAllObservers() { fObservers.RemoveAll(); }

void XSubject::NotifyAllObservers(XObserver* skip, const XAspect& aspect) {
  for (XObserver* observer = FirstObserver(); observer != nullptr;) {
    XObserver* next = observer->NextObserver();  // the observer may unlink itself
    if (observer != skip) observer->OnNotify(aspect);
    observer = next;
  }
}

bool XWndObserver::Hears(const XWndNotification& notification) const {
  // Both ends of the range count: watching 100 to 103 hears 103 but not 104.
  return (fKind == kXWndNotifyOther || fKind == notification.fKind) &&
         notification.fControlID >= fFirstWatched && notification.fControlID <= fLastWatched;
}

void XWndViewBase::NotifyAllObservers(XObserver* skip, const XAspect& aspect) {
  // The signature decides whether the cast is valid; an aspect of another kind skips the filter
  // and reaches each observer except skip.
  const XWndNotification* notification = aspect.GetSigniture() == kXWndNotificationSignature
                                             ? static_cast<const XWndNotification*>(&aspect)
                                             : nullptr;
  for (XObserver* observer = FirstObserver(); observer != nullptr;) {
    XObserver* next = observer->NextObserver();
    // Only window observers are attached to a dialog view.
    if (observer != skip && (notification == nullptr || static_cast<XWndObserver*>(observer)->Hears(*notification)))
      observer->OnNotify(aspect);
    observer = next;
  }
}

void XWndViewBase::NotifyDependents(int16_t kind, int controlID, void* data) {
  int16_t reason = kXWndReasonUser;
  // Sent as a button notification so that button observers hear it, while the reason still tells
  // it from a click: kind 2 goes out as kind 1, reason 2.
  if (kind == kXWndNotifyProgramSet) {
    kind = kXWndNotifyButton;
    reason = kXWndReasonProgram;
  }
  XWndNotification notification(this, controlID, data, kind, reason);
  NotifyAllObservers(nullptr, notification);
}

void XWndViewBase::ToggleCtlCheck(int controlID, int first, int last) {
  // Turning a button off leaves the others alone, which is how a whole group can be off.
  if (GetCtlCheck(controlID) == 0) return;
  for (int id = first; id <= last; ++id)
    if (id != controlID && HasCtl(id)) SetCtlCheckQuietly(id, 0);
}

void XEditObserver::OnNotify(const XAspect& aspect) {
  if (aspect.GetSigniture() != kXWndNotificationSignature || (fFlags & kEnable) == 0) return;
  XWndViewBase* view = static_cast<const XWndNotification&>(aspect).fView;
  bool on = view->GetCtlTextLen(fFirstWatched) > 0;
  // Ids in the range may have gaps, hence HasCtl; a missing control reports disabled and would
  // otherwise be enabled whenever the edit has text.
  for (int id = fFirstDependent; id <= fLastDependent; ++id)
    if (view->HasCtl(id) && view->IsCtlEnabled(id) != on) view->SetCtlEnable(id, on);
}

void XButtonObserver::OnNotify(const XAspect& aspect) {
  if (aspect.GetSigniture() != kXWndNotificationSignature) return;
  const auto& notification = static_cast<const XWndNotification&>(aspect);
  XWndViewBase* view = notification.fView;
  uint32_t flags = fFlags;
  // A state set by the program must not pull the focus away from where the user is.
  if (notification.fReason == kXWndReasonProgram) flags &= ~static_cast<uint32_t>(kFocus);
  if ((flags & kEnable) == 0) return;
  bool on = view->GetCtlCheck(JudgedButton()) != 0;  // checked or indeterminate
  for (int id = fFirstDependent; id <= fLastDependent; ++id) {
    if (!view->HasCtl(id)) continue;
    if (view->IsCtlEnabled(id) != on) {
      view->SetCtlEnable(id, on);
      // Selects the text only on the change from disabled to enabled, so a repeated click leaves
      // the user's selection alone.
      if (on && (flags & kSelectText) != 0) view->SelectCtlText(id);
    }
    if (on && (flags & kFocus) != 0 && view->GetCtlFocus() != id) view->SetCtlFocus(id);
  }
}

XCheckRadioGroup::~XCheckRadioGroup() {
  // The broadcaster is a member and dies with the group, so it must be unlinked first; the view
  // must still exist here.
  if (fView != nullptr) fView->RemoveObserver(&fBroadcaster);
}

void XCheckRadioGroup::Initialize(XWndViewBase* view) {
  fView = view;
  view->AddObserver(&fBroadcaster);
  fBroadcaster.SetListener(this);
}

void XCheckRadioGroup::OnNotify(const XAspect& aspect) {
  if (aspect.GetSigniture() != kXWndNotificationSignature || fView == nullptr) return;
  const auto& notification = static_cast<const XWndNotification&>(aspect);
  // The broadcaster listens to every kind, so other kinds are dropped here. With checks 10 to 12,
  // turning on 11 clears 10 and 12.
  if (notification.fKind != kXWndNotifyButton) return;
  fView->ToggleCtlCheck(notification.fControlID, fBroadcaster.fFirstWatched, fBroadcaster.fLastWatched);
}
