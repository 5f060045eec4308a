package com.k5027.tarvolm.sdk;

import com.k5027.union.tarvolm.Recorder;

/** The SDK's launch activity. */
public final class LaunchActivity {
  private LaunchActivity() {}

  public static void exit() {
    Recorder.record("exit");
  }
}
