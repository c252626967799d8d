// Every function of GTK, GDK, WebKitGTK, JavaScriptCore, libsoup and GIO that the setup calls, by
// name.
//
// The setup does not link these libraries: a silent install or a handover never shows a window,
// and mapping WebKitGTK with the 150-odd libraries it brings would be most of such a run's own
// time. When a window is about to be built, the runtime probe opens libwebkit2gtk (which brings
// the others with it) and looks each name below up once (webkitgtk.loader.cpp). Each name is also
// defined in the executable as a forwarding stub that jumps to the address found
// (webkitgtk.stubs.cpp), so the call sites stay plain GTK and WebKit calls.
//
// GIO is among them: the setup's only use of it is the page's streams, and linking it would map
// six more libraries at every start. GLib and GObject stay linked (the main loop).
//
// To call another of their functions, add its name here, in order. A call to a function missing
// from the list does not link (undefined reference): nothing else defines it. Functions only: a
// variable these libraries export cannot be forwarded this way.
//
// Each entry is X(name); the includer defines X.
#pragma once

#define NYXOL_WEBKITGTK_SYMBOLS(X)                                          \
  X(g_memory_input_stream_new_from_bytes)                                   \
  X(gdk_device_get_position)                                                \
  X(gdk_device_get_state)                                                   \
  X(gdk_display_get_default)                                                \
  X(gdk_display_get_default_seat)                                           \
  X(gdk_display_get_monitor)                                                \
  X(gdk_display_get_n_monitors)                                             \
  X(gdk_display_get_primary_monitor)                                        \
  X(gdk_monitor_get_geometry)                                               \
  X(gdk_monitor_get_scale_factor)                                           \
  X(gdk_monitor_get_workarea)                                               \
  X(gdk_pixbuf_new_from_data)                                               \
  X(gdk_seat_get_pointer)                                                   \
  X(gdk_window_get_display)                                                 \
  X(gtk_container_add)                                                      \
  X(gtk_container_get_type)                                                 \
  X(gtk_container_remove)                                                   \
  X(gtk_css_provider_load_from_data)                                        \
  X(gtk_css_provider_new)                                                   \
  X(gtk_file_chooser_get_filename)                                          \
  X(gtk_file_chooser_get_type)                                              \
  X(gtk_file_chooser_native_new)                                            \
  X(gtk_file_chooser_set_current_folder)                                    \
  X(gtk_init)                                                               \
  X(gtk_init_check)                                                         \
  X(gtk_native_dialog_destroy)                                              \
  X(gtk_native_dialog_get_type)                                             \
  X(gtk_native_dialog_set_modal)                                            \
  X(gtk_native_dialog_show)                                                 \
  X(gtk_offscreen_window_new)                                               \
  X(gtk_style_context_add_provider)                                         \
  X(gtk_style_provider_get_type)                                            \
  X(gtk_widget_destroy)                                                     \
  X(gtk_widget_get_style_context)                                           \
  X(gtk_widget_get_type)                                                    \
  X(gtk_widget_get_visible)                                                 \
  X(gtk_widget_get_window)                                                  \
  X(gtk_widget_grab_focus)                                                  \
  X(gtk_widget_hide)                                                        \
  X(gtk_widget_realize)                                                     \
  X(gtk_widget_set_name)                                                    \
  X(gtk_widget_set_size_request)                                            \
  X(gtk_widget_show)                                                        \
  X(gtk_widget_show_all)                                                    \
  X(gtk_window_begin_move_drag)                                             \
  X(gtk_window_get_type)                                                    \
  X(gtk_window_iconify)                                                     \
  X(gtk_window_move)                                                        \
  X(gtk_window_new)                                                         \
  X(gtk_window_present)                                                     \
  X(gtk_window_set_decorated)                                               \
  X(gtk_window_set_icon)                                                    \
  X(gtk_window_set_position)                                                \
  X(gtk_window_set_resizable)                                               \
  X(gtk_window_set_skip_taskbar_hint)                                       \
  X(gtk_window_set_title)                                                   \
  X(gtk_window_set_type_hint)                                               \
  X(jsc_value_get_context)                                                  \
  X(jsc_value_is_string)                                                    \
  X(jsc_value_new_string)                                                   \
  X(jsc_value_to_string)                                                    \
  X(soup_message_headers_append)                                            \
  X(soup_message_headers_new)                                               \
  X(webkit_download_cancel)                                                 \
  X(webkit_javascript_result_get_js_value)                                  \
  X(webkit_navigation_action_get_navigation_type)                           \
  X(webkit_navigation_action_get_request)                                   \
  X(webkit_navigation_policy_decision_get_navigation_action)                \
  X(webkit_navigation_policy_decision_get_type)                             \
  X(webkit_permission_request_deny)                                         \
  X(webkit_policy_decision_ignore)                                          \
  X(webkit_script_message_reply_ref)                                        \
  X(webkit_script_message_reply_return_value)                               \
  X(webkit_script_message_reply_unref)                                      \
  X(webkit_security_manager_register_uri_scheme_as_cors_enabled)            \
  X(webkit_security_manager_register_uri_scheme_as_secure)                  \
  X(webkit_settings_get_hardware_acceleration_policy)                       \
  X(webkit_uri_request_get_uri)                                             \
  X(webkit_uri_response_get_status_code)                                    \
  X(webkit_uri_scheme_request_finish_with_response)                         \
  X(webkit_uri_scheme_request_get_path)                                     \
  X(webkit_uri_scheme_request_get_uri)                                      \
  X(webkit_uri_scheme_response_new)                                         \
  X(webkit_uri_scheme_response_set_content_type)                            \
  X(webkit_uri_scheme_response_set_http_headers)                            \
  X(webkit_uri_scheme_response_set_status)                                  \
  X(webkit_user_content_manager_add_script)                                 \
  X(webkit_user_content_manager_new)                                        \
  X(webkit_user_content_manager_register_script_message_handler)            \
  X(webkit_user_content_manager_register_script_message_handler_with_reply) \
  X(webkit_user_script_new)                                                 \
  X(webkit_user_script_unref)                                               \
  X(webkit_web_context_get_security_manager)                                \
  X(webkit_web_context_new_with_website_data_manager)                       \
  X(webkit_web_context_register_uri_scheme)                                 \
  X(webkit_web_resource_get_response)                                       \
  X(webkit_web_view_call_async_javascript_function)                         \
  X(webkit_web_view_call_async_javascript_function_finish)                  \
  X(webkit_web_view_get_is_web_process_responsive)                          \
  X(webkit_web_view_get_main_resource)                                      \
  X(webkit_web_view_get_settings)                                           \
  X(webkit_web_view_get_type)                                               \
  X(webkit_web_view_get_zoom_level)                                         \
  X(webkit_web_view_load_uri)                                               \
  X(webkit_web_view_set_background_color)                                   \
  X(webkit_web_view_set_zoom_level)                                         \
  X(webkit_web_view_terminate_web_process)                                  \
  X(webkit_website_data_manager_new)                                        \
  X(webkit_website_data_manager_new_ephemeral)                              \
  X(webkit_website_policies_new_with_policies)
