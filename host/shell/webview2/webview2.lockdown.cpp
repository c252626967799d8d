// The web view as a native installer window: no browser menu, keys, zoom, status bubble, autofill,
// downloads or permission prompts. Each setting belongs to the settings interface that introduced
// it; the oldest runtime the shell accepts (89) has only the first, so every later one is asked
// for and skipped when missing.
#include <objbase.h>

#include <WebView2.h>

#include <string_view>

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
     TRUE},
};
constexpr std::wstring_view caption_regions = L"IsNonClientRegionSupportEnabled";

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

void refuse_downloads(ICoreWebView2* view) {
  // Downloads arrived with the fourth version of the web view; an older runtime has no event for
  // them, and with the context menu gone nothing in the page starts one.
  const auto view4 = Com<ICoreWebView2>::share(view).query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!view4) return;
  EventRegistrationToken token{};
  view4->add_DownloadStarting(handler<ICoreWebView2DownloadStartingEventHandler>(
                                  IID_ICoreWebView2DownloadStartingEventHandler,
                                  [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                                    args->put_Cancel(TRUE);
                                    args->put_Handled(TRUE);  // and no download bubble
                                    return S_OK;
                                  })
                                  .get(),
                              &token);
}

void answer_permissions(ICoreWebView2* view) {
  EventRegistrationToken token{};
  view->add_PermissionRequested(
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
}

}  // namespace

bool lock_down(ICoreWebView2* view) {
  bool native_drag = false;
  Com<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view->get_Settings(settings.out())) && settings) {
    for (const Setting& setting : settings_on_creation) {
      const bool applied = SUCCEEDED(setting.put(settings, setting.value));
      if (setting.name == caption_regions) native_drag = applied;
    }
  }
  refuse_downloads(view);
  answer_permissions(view);
  return native_drag;
}

}  // namespace nyxol::shell::webview2
