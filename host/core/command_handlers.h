// The handlers of the page's commands, one per command of the table (core/commands.h). Each runs
// with its arguments already checked and calls `done` exactly once.
#pragma once

#include "core/commands.h"

namespace nyxol::core {

void setup_info(Context& c, const json::Value& args, AnswerCallback done);
void setup_ready(Context& c, const json::Value& args, AnswerCallback done);
void setup_free_space(Context& c, const json::Value& args, AnswerCallback done);
// Answers when the picker closes, not inside the call.
void setup_pick_dir(Context& c, const json::Value& args, AnswerCallback done);
void setup_install(Context& c, const json::Value& args, AnswerCallback done);
void setup_reset(Context& c, const json::Value& args, AnswerCallback done);
void setup_launch(Context& c, const json::Value& args, AnswerCallback done);
// Answers once the wizard has started, or with why it could not.
void setup_fallback(Context& c, const json::Value& args, AnswerCallback done);
void setup_window(Context& c, const json::Value& args, AnswerCallback done);
void setup_page_failed(Context& c, const json::Value& args, AnswerCallback done);
void setup_exit(Context& c, const json::Value& args, AnswerCallback done);

}  // namespace nyxol::core
