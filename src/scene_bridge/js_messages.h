#pragma once
// JsMessages: a scene object's endpoint for named messages with arguments
// and for argument-less messages, passed at once to script callbacks (on
// the sender's thread; nothing is queued). A callback's exception goes
// back to the sender.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/script/any.h"

using ReceiveMessagesCallback = std::function<void(std::string methodName, std::vector<script::Any> args)>;

class JsMessages : public engine::Component {
 public:
  ReceiveMessagesCallback callback;
  std::function<void()> emptyCallback;

  void ReceiveMessages(const std::string& methodName, std::vector<script::Any> args) {
    if (callback) callback(methodName, std::move(args));
  }
  void ReceiveEmptyMessages() {
    if (emptyCallback) emptyCallback();
  }
};
