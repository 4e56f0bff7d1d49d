// The launcher's window (see launcher_window.h): its pictures, palette and
// caption font, the owner-drawn buttons and captions, the button under the
// mouse, palette messages and the commands.
#include "launcher_window.h"

#include <cstdlib>
#include <string>

#include "about_dialog.h"
#include "command_table.h"
#include "commands.h"
#include "layout.h"
#include "pictures.h"

namespace launcher {
namespace {

// Runs the launcher's window, a background picture with owner-drawn buttons and captions on it.
// CreateLauncherWindow allocates a LauncherState and hands it to WM_CREATE, which stores it in the
// window's user data; later messages fetch it there until WM_DESTROY frees it. OnCreate loads the
// pictures first, because the window takes its size from the background and the buttons theirs
// from the first button face. RegisterLauncherClass must have succeeded before the window can be
// created.
constexpr COLORREF kCaptionColour = RGB(27, 90, 167);
constexpr int kCaptionControlBase = 1000;  // caption i is control 1000 + i

// Same order as kPictureNames; the last entry is the count that sizes both arrays.
enum PictureIndex { kBackground, kButtonUp, kButtonDown, kButtonUnderMouse, kPictureCount };
const char* const kPictureNames[kPictureCount] = {"CDLNC", "CDLNCU", "CDLNCD", "CDLNCT"};

// Belongs to the window. OnDestroy deletes the palette, bitmaps and font; the buttons are child
// windows, which the system destroys with their parent.
struct LauncherState {
  HINSTANCE instance = nullptr;
  HPALETTE palette = nullptr;
  Picture pictures[kPictureCount];
  HFONT captionFont = nullptr;
  HWND buttons[kButtonCount] = {};
  HWND underMouse = nullptr;
};

LauncherState* StateOf(HWND window) {
  return reinterpret_cast<LauncherState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

std::string LoadText(HINSTANCE instance, int id) {
  // Starts empty, so a missing string resource gives an empty text; a longer text is cut at 255
  // characters.
  char text[256] = "";
  LoadStringA(instance, id, text, sizeof text);
  return text;
}

HFONT MakeCaptionFont(HINSTANCE instance) {
  const std::string face = LoadText(instance, kStringCaptionFace);
  // A missing text gives 0, which CreateFontA takes as its default weight, and likewise for the
  // height.
  const int weight = std::atoi(LoadText(instance, kStringCaptionWeight).c_str());
  const int height = std::atoi(LoadText(instance, kStringCaptionHeight).c_str());
  HFONT font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           VARIABLE_PITCH | FF_SWISS, face.c_str());
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

bool LoadButtonArea(HINSTANCE instance, int index, ButtonArea& area) {
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(kFirstButtonResource + index), "ABTNINF");
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // A missing resource arrives as null with size 0 and gives false.
  return ParseButtonArea(bytes, found != nullptr ? SizeofResource(instance, found) : 0, area);
}

// The window sized so that its client area is the background, centred on the desktop.
void SizeAndCentre(HWND window, const Picture& background) {
  RECT frame = {0, 0, background.size.cx, background.size.cy};
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE);
  RECT desktop, work;
  GetWindowRect(GetDesktopWindow(), &desktop);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const Rect screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // AdjustWindowRect moves the left and top edges below zero, so only the differences are the
  // window's size.
  const Rect placed = CentreOver({0, 0, frame.right - frame.left, frame.bottom - frame.top},
                                 {desktop.left, desktop.top, desktop.right, desktop.bottom},
                                 {work.left, work.top, work.right, work.bottom}, screen);
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CreateButtons(HWND window, LauncherState& state) {
  const SIZE button = state.pictures[kButtonUp].size;
  HDC dc = GetDC(window);
  // Captions must be measured in the font they are drawn with, or their heights would be wrong.
  HGDIOBJ previousFont = SelectObject(dc, state.captionFont);
  for (int i = 0; i < kButtonCount; ++i) {
    ButtonArea area;
    // A button without an area is left out together with its caption, and its handle stays null.
    if (!LoadButtonArea(state.instance, i, area)) continue;
    // The command doubles as the button's control number, so a click brings it back in the low
    // word of WM_COMMAND's wParam.
    const int command = CommandRowOfButton(i).command;
    state.buttons[i] = CreateWindowA("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, area.left,
                                     area.top, button.cx, button.cy, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(command)),
                                     state.instance, nullptr);
    const std::string caption = LoadText(state.instance, kStringFirstButtonCaption + i);
    RECT measured = {0, 0, area.width, area.height};
    // DT_CALCRECT draws nothing; it sets the rectangle to the height of the text wrapped at the
    // area's width. Only that height is used.
    DrawTextA(dc, caption.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const Rect place = CaptionRect(area, button.cx, measured.bottom - measured.top);
    HWND text = CreateWindowA("STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW,
                              place.left, place.top, place.Width(), place.Height(), window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCaptionControlBase + i)),
                              state.instance, nullptr);
    SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(state.captionFont), FALSE);
  }
  SelectObject(dc, previousFont);
  ReleaseDC(window, dc);
}

bool OnCreate(HWND window, LauncherState& state) {
  for (int i = 0; i < kPictureCount; ++i) {
    // False makes WM_CREATE return -1, which destroys the window; OnDestroy then deletes the
    // pictures loaded so far.
    if (!LoadPicture(state.instance, kPictureNames[i], state.palette, state.pictures[i])) return false;
  }
  state.captionFont = MakeCaptionFont(state.instance);
  SizeAndCentre(window, state.pictures[kBackground]);
  CreateButtons(window, state);
  return true;
}

void OnDestroy(LauncherState& state) {
  if (state.palette != nullptr) DeleteObject(state.palette);
  for (Picture& picture : state.pictures) {
    if (picture.bitmap != nullptr) DeleteObject(picture.bitmap);
  }
  // This may be the stock font MakeCaptionFont falls back to; deleting a stock object does no
  // harm.
  if (state.captionFont != nullptr) DeleteObject(state.captionFont);
  state = LauncherState{};
  PostQuitMessage(0);
}

// Draws at once, outside WM_DRAWITEM, because OnDrawItem chooses only between the pressed and the
// first face.
void DrawButtonFace(HWND button, const LauncherState& state, PictureIndex face) {
  HDC dc = GetDC(button);
  RealisePalette(dc, state.palette);
  DrawPicture(dc, state.pictures[face], 0, 0);
  ReleaseDC(button, dc);
}

void OnDrawItem(const DRAWITEMSTRUCT& item, const LauncherState& state) {
  RealisePalette(item.hDC, state.palette);
  if (item.CtlType == ODT_BUTTON) {
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawPicture(item.hDC, state.pictures[pressed ? kButtonDown : kButtonUp], 0, 0);
    return;
  }
  char caption[256] = "";
  GetWindowTextA(item.hwndItem, caption, sizeof caption);
  // A copy, because the item is const and DrawTextA takes a writable rectangle.
  RECT area = item.rcItem;
  HGDIOBJ previousFont = SelectObject(item.hDC, state.captionFont);
  // Otherwise each line of text would stand on a box filled with the background colour.
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, kCaptionColour);
  DrawTextA(item.hDC, caption, -1, &area, DT_LEFT | DT_NOCLIP | DT_WORDBREAK);
  SelectObject(item.hDC, previousFont);
}

bool IsButton(const LauncherState& state, HWND window) {
  for (HWND button : state.buttons) {
    // A null entry is a button that was not created; a null window must not match it.
    if (button != nullptr && button == window) return true;
  }
  return false;
}

// The button under the mouse shows its third face; the one it left, its first.
void OnSetCursor(HWND child, LauncherState& state) {
  HWND now = IsButton(state, child) ? child : nullptr;
  // WM_SETCURSOR comes again with each mouse movement, so the faces are drawn only when the button
  // changes.
  if (now == state.underMouse) return;
  if (state.underMouse != nullptr) DrawButtonFace(state.underMouse, state, kButtonUp);
  if (now != nullptr) DrawButtonFace(now, state, kButtonUnderMouse);
  state.underMouse = now;
}

void OnPaletteNeeded(HWND window, const LauncherState& state) {
  if (state.palette == nullptr) return;
  HDC dc = GetDC(window);
  const UINT changed = RealisePalette(dc, state.palette);
  ReleaseDC(window, dc);
  // The buttons and captions draw with the same palette, so the children are redrawn too.
  if (changed > 0) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void OnCommand(HWND window, LauncherState& state, int command) {
  switch (command) {
    case kCommandExit:
      // DefWindowProcA answers WM_CLOSE by destroying the window, so the state is already freed
      // when this call returns. Nothing here may use it afterwards.
      SendMessageA(window, WM_CLOSE, 0, 0);
      return;
    case kCommandAbout:
      ShowAboutDialog(state.instance, window);
      return;
    default:
      break;
  }
  const CommandRow* row = FindCommandRow(command);
  // The result is dropped: a program that cannot be started leaves the launcher as it was.
  if (row != nullptr && row->commandLineString != 0) StartCommandLine(state.instance, row->commandLineString);
}

void OnPaint(HWND window, const LauncherState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RealisePalette(dc, state.palette);
  if (!DrawPicture(dc, state.pictures[kBackground], 0, 0)) MessageBeep(MB_OK);
  EndPaint(window, &paint);
}

LRESULT CALLBACK LauncherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LauncherState* state = StateOf(window);
  // WM_CREATE is the first message to have a state, taken from the last argument of CreateWindowA.
  if (message == WM_CREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    state = static_cast<LauncherState*>(create->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return OnCreate(window, *state) ? 0 : -1;
  }
  // Messages such as WM_NCCREATE come before WM_CREATE, and WM_NCDESTROY after WM_DESTROY; both
  // find no state.
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      OnPaint(window, *state);
      return 0;
    case WM_DRAWITEM:
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *state);
      return TRUE;
    case WM_SETCURSOR:
      OnSetCursor(reinterpret_cast<HWND>(wParam), *state);
      // The children's default handling passes this message up to the parent, with the child in
      // wParam. It goes on to DefWindowProcA, which sets the cursor itself.
      break;
    case WM_QUERYNEWPALETTE:
      OnPaletteNeeded(window, *state);
      return TRUE;
    case WM_PALETTECHANGED:
      // The window that caused the change gets this message too; answering its own change could
      // set off another without end.
      if (reinterpret_cast<HWND>(wParam) != window) OnPaletteNeeded(window, *state);
      return 0;
    case WM_COMMAND:
      OnCommand(window, *state, LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      OnDestroy(*state);
      // Cleared before the delete, so that later messages do not reach freed memory.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete state;
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool RegisterLauncherClass(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = LauncherProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour given in place of a brush must have 1 added to it.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

HWND CreateLauncherWindow(HINSTANCE instance, int show) {
  LauncherState* state = new LauncherState;
  state->instance = instance;
  const std::string title = LoadText(instance, kStringTitle);
  // Without WS_VISIBLE the window stays hidden while WM_CREATE sizes it, places it and adds the
  // buttons; the default position and size given here are replaced there.
  HWND window = CreateWindowA(kWindowClass, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              nullptr, instance, state);
  // A failed creation was destroyed, which freed the state with what it held.
  if (window == nullptr) return nullptr;
  HICON small = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  if (small != nullptr) SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  ShowWindow(window, show);
  // Paints now instead of waiting for the message loop.
  UpdateWindow(window);
  return window;
}

}  // namespace launcher
