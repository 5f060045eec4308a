package com.k5027.union.tarvolm;

import java.util.ArrayList;
import java.util.List;

/** Every call the stand-in SDK receives, in order, for tests to read back. */
public final class Recorder {
  private static final List<String> CALLS = new ArrayList<>();

  private Recorder() {}

  public static synchronized void record(String call) {
    CALLS.add(call);
  }

  /** The calls so far, one a line. */
  public static synchronized String calls() {
    return String.join("\n", CALLS);
  }

  public static synchronized void clear() {
    CALLS.clear();
  }

  static String describe(Object value) {
    if (value == null) {
      return "null";
    }
    if (value instanceof String) {
      return "\"" + value + "\"";
    }
    return value.getClass().getSimpleName() + " " + value;
  }
}
