// Script binding of Decimal: made from a text ("12.50"), a number (15
// significant digits, like every conversion from a double) or a BigInt.
#include "platform/script/bind.h"
#include "src/db/decimal.h"

namespace {

const script::Registration kDecimal([] {
  script::Class<Decimal>("Decimal")
      .Constructor([](const std::string& text) { return Decimal::Parse(text); },
                   [](double value) { return Decimal::FromDouble(value); },
                   [](int64_t value) { return Decimal(value); })
      .Property("IsNegative", &Decimal::IsNegative)
      .Property("Scale", &Decimal::Scale)
      .Method("ToDouble", &Decimal::ToDouble)
      .Method("ToString", &Decimal::ToString);
});

}  // namespace
