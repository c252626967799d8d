// The web view as a native installer window: no browser menu, keys, zoom, status bubble, autofill,
// downloads or permission prompts. Each setting belongs to the settings interface that introduced
// it; the oldest runtime the shell accepts (webview2.loader.h) has all of them but the caption
// regions, which are optional. A runtime that lacks or refuses any other, whatever its version
// says, gets no window.
#include <objbase.h>

#include <WebView2.h>

#include <string_view>

#include "base/wide_text.h"
#include "shell/webview2/webview2.com.h"
#include "shell/webview2/webview2.lockdown.h"
#include "shell/webview2/webview2.webview.h"

namespace nyxol::shell::webview2 {

namespace {

using SettingSetter = HRESULT (*)(const Com<ICoreWebView2Settings>&, BOOL);

template <class Interface, const IID& iid, HRESULT (STDMETHODCALLTYPE Interface::*put)(BOOL)>
HRESULT put_setting(const Com<ICoreWebView2Settings>& settings, BOOL value) {
  const Com<Interface> typed = settings.query<Interface>(iid);
  if (!typed) return E_NOINTERFACE;  // a runtime older than this setting
  return (typed.get()->*put)(value);
}

struct Setting {
  std::wstring_view name;
  SettingSetter put;
  BOOL value;
  bool required = true;
};

// The web view's settings on creation. Whatever is not listed keeps the runtime's default.
constexpr Setting settings_on_creation[] = {
    // Back, Reload, Save as, Print, Inspect: the page draws its own menu where it wants one.
    {L"AreDefaultContextMenusEnabled",
     put_setting<ICoreWebView2Settings, IID_ICoreWebView2Settings,
                 &ICoreWebView2Settings::put_AreDefaultContextMenusEnabled>,
     FALSE},
    {L"AreDevToolsEnabled",
     put_setting<ICoreWebView2Settings, IID_ICoreWebView2Settings,
                 &ICoreWebView2Settings::put_AreDevToolsEnabled>,
     FALSE},
    // Ctrl+wheel and Ctrl+plus would scale a layout made for a fixed window.
    {L"IsZoomControlEnabled",
     put_setting<ICoreWebView2Settings, IID_ICoreWebView2Settings,
                 &ICoreWebView2Settings::put_IsZoomControlEnabled>,
     FALSE},
    // The bubble a hovered link shows at the bottom corner.
    {L"IsStatusBarEnabled",
     put_setting<ICoreWebView2Settings, IID_ICoreWebView2Settings,
                 &ICoreWebView2Settings::put_IsStatusBarEnabled>,
     FALSE},
    // F5, Ctrl+R, Ctrl+P, Ctrl+F, Ctrl+S, Ctrl+U, F12, Ctrl+Shift+I; editing keys stay.
    {L"AreBrowserAcceleratorKeysEnabled",
     put_setting<ICoreWebView2Settings3, IID_ICoreWebView2Settings3,
                 &ICoreWebView2Settings3::put_AreBrowserAcceleratorKeysEnabled>,
     FALSE},
    {L"IsGeneralAutofillEnabled",
     put_setting<ICoreWebView2Settings4, IID_ICoreWebView2Settings4,
                 &ICoreWebView2Settings4::put_IsGeneralAutofillEnabled>,
     FALSE},
    {L"IsPasswordAutosaveEnabled",
     put_setting<ICoreWebView2Settings4, IID_ICoreWebView2Settings4,
                 &ICoreWebView2Settings4::put_IsPasswordAutosaveEnabled>,
     FALSE},
    {L"IsPinchZoomEnabled",
     put_setting<ICoreWebView2Settings5, IID_ICoreWebView2Settings5,
                 &ICoreWebView2Settings5::put_IsPinchZoomEnabled>,
     FALSE},
    {L"IsSwipeNavigationEnabled",
     put_setting<ICoreWebView2Settings6, IID_ICoreWebView2Settings6,
                 &ICoreWebView2Settings6::put_IsSwipeNavigationEnabled>,
     FALSE},
    // Drag regions become caption areas of the runtime's own, with the system's snapping;
    // without it the page asks the host to start a move.
    {L"IsNonClientRegionSupportEnabled",
     put_setting<ICoreWebView2Settings9, IID_ICoreWebView2Settings9,
                 &ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled>,
     TRUE, false},
};

// The page's origin as the runtime reports a requesting origin: with or without the slash.
bool from_our_origin(std::wstring_view uri) {
  const std::wstring_view origin = page_origin.substr(0, page_origin.size() - 1);
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == L'/');
}

// The intro's sound is Web Audio, which the runtime puts under the autoplay permission; nothing
// else the page does needs one, and no prompt is ever shown.
COREWEBVIEW2_PERMISSION_STATE answer_permission(COREWEBVIEW2_PERMISSION_KIND kind,
                                                std::wstring_view uri) {
  if (kind == COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY && from_our_origin(uri)) {
    return COREWEBVIEW2_PERMISSION_STATE_ALLOW;
  }
  return COREWEBVIEW2_PERMISSION_STATE_DENY;
}

Status refuse_downloads(ICoreWebView2* view) {
  // Downloads arrived with the fourth version of the web view.
  const auto view4 = Com<ICoreWebView2>::share(view).query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!view4) return Error{"the web view runtime has no download event"};
  EventRegistrationToken token{};
  const HRESULT added = view4->add_DownloadStarting(
      handler<ICoreWebView2DownloadStartingEventHandler>(
          IID_ICoreWebView2DownloadStartingEventHandler,
          [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            args->put_Cancel(TRUE);
            args->put_Handled(TRUE);  // and no download bubble
            return S_OK;
          })
          .get(),
      &token);
  if (FAILED(added)) return Error{"the web view refused the download handler"};
  return success();
}

Status answer_permissions(ICoreWebView2* view) {
  EventRegistrationToken token{};
  const HRESULT added = view->add_PermissionRequested(
      handler<ICoreWebView2PermissionRequestedEventHandler>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
            args->get_PermissionKind(&kind);
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            args->put_State(answer_permission(kind, take_string(uri)));
            return S_OK;
          })
          .get(),
      &token);
  if (FAILED(added)) return Error{"the web view refused the permission handler"};
  return success();
}

}  // namespace

Result<bool> lock_down(ICoreWebView2* view) {
  Com<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.out())) || !settings) {
    return Error{"the web view's settings could not be read"};
  }
  bool native_drag = false;
  for (const Setting& setting : settings_on_creation) {
    const bool applied = SUCCEEDED(setting.put(settings, setting.value));
    if (!setting.required) {
      native_drag = applied;
    } else if (!applied) {
      return Error{"the web view refused the setting " + win32::to_utf8(setting.name)};
    }
  }
  if (Status refused = refuse_downloads(view); !refused) return refused.error();
  if (Status answered = answer_permissions(view); !answered) return answered.error();
  return native_drag;
}

}  // namespace nyxol::shell::webview2
