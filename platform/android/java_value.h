#pragma once
// A host value crossing into or out of Java. Which Java type it takes is
// decided by the parameter it is matched with (see java_object.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace android {

class AndroidJavaObject;

struct JavaValue {
  enum class Kind : std::uint8_t { Null, Bool, Int, Long, Float, Double, String, Object, Array };

  static JavaValue Null() { return {}; }
  static JavaValue Bool(bool v) {
    JavaValue j;
    j.kind = Kind::Bool;
    j.b = v;
    return j;
  }
  static JavaValue Int(std::int32_t v) {
    JavaValue j;
    j.kind = Kind::Int;
    j.l = v;
    return j;
  }
  static JavaValue Long(std::int64_t v) {
    JavaValue j;
    j.kind = Kind::Long;
    j.l = v;
    return j;
  }
  static JavaValue Float(float v) {
    JavaValue j;
    j.kind = Kind::Float;
    j.d = v;
    return j;
  }
  static JavaValue Double(double v) {
    JavaValue j;
    j.kind = Kind::Double;
    j.d = v;
    return j;
  }
  static JavaValue String(std::string utf8) {
    JavaValue j;
    j.kind = Kind::String;
    j.s = std::move(utf8);
    return j;
  }
  // A null object is Null.
  static JavaValue Object(std::shared_ptr<AndroidJavaObject> v) {
    if (!v) return Null();
    JavaValue j;
    j.kind = Kind::Object;
    j.o = std::move(v);
    return j;
  }
  static JavaValue Array(std::vector<JavaValue> items) {
    JavaValue j;
    j.kind = Kind::Array;
    j.items = std::move(items);
    return j;
  }

  [[nodiscard]] bool IsNull() const { return kind == Kind::Null; }

  Kind kind = Kind::Null;
  bool b = false;
  std::int64_t l = 0;  // Int and Long
  double d = 0;        // Float and Double
  std::string s;       // String, UTF-8
  std::shared_ptr<AndroidJavaObject> o;
  std::vector<JavaValue> items;  // Array
};

}  // namespace android
