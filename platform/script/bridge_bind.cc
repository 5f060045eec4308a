// The bridge's own script classes (List, Hashtable, ByteArray and JsEnv) and
// the translator of its argument error.
#include "platform/script/bridge_bind.h"

#include <mutex>

#include "platform/script/bind.h"
#include "platform/script/collections.h"
#include "platform/script/error_translators.h"

namespace script::detail {

// The once_flag is shared by the whole process, so later environments, on whatever thread, pass
// straight through; registering these names a second time would throw std::logic_error. The inner
// lambda is only queued here and binds the classes when the registry runs its queue.
void RegisterBridgeClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register([] {
      // The indexer receives an unsigned index and casts it, so list[2147483648] reaches Get or
      // Set as -2147483648.
      Class<List>("List")
          .Constructor(New<List>())
          .Property("Count", &List::Count)
          .Method("get_Item", [](const List& l, std::int32_t i) { return l.Get(i); })
          .Method("set_Item", &List::Set)
          .Method("Add", &List::Add)
          .Method("Insert", &List::Insert)
          .Method("RemoveAt", &List::RemoveAt)
          .Method("Remove", &List::Remove)
          .Method("Contains", &List::Contains)
          .Method("IndexOf", &List::IndexOf)
          .Method("Clear", &List::Clear)
          .Indexer([](const List& l, std::uint32_t i) { return l.Get(static_cast<std::int32_t>(i)); },
                   [](List& l, std::uint32_t i, Any v) { l.Set(static_cast<std::int32_t>(i), std::move(v)); });

      // There is no Indexer here, unlike List: brackets do not reach the entries, and scripts go
      // through get_Item and set_Item.
      Class<Hashtable>("Hashtable")
          .Constructor(New<Hashtable>())
          .Property("Count", &Hashtable::Count)
          .Property("Keys", &Hashtable::Keys)
          .Property("Values", &Hashtable::Values)
          .Method("Add", &Hashtable::Add)
          .Method("get_Item", &Hashtable::Get)
          .Method("set_Item", &Hashtable::Set)
          .Method("ContainsKey", &Hashtable::ContainsKey)
          .Method("Remove", &Hashtable::Remove)
          .Method("Clear", &Hashtable::Clear);

      BindArray<std::uint8_t>("ByteArray");

      // Environments reach scripts as opaque handles (JsManager.JsEnv).
      Class<JsEnv>("JsEnv");

      // An ArgumentError escaping a bound call carries its ParamName to the script as an extra
      // field on the error object.
      RegisterErrorTranslator<ArgumentError>(
          [](const ArgumentError& e, ErrorFields& error) { error.Set("ParamName", Any::String(e.ParamName)); });
    });
  });
}

}  // namespace script::detail
