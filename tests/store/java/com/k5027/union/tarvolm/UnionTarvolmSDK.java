package com.k5027.union.tarvolm;

import java.util.ArrayList;
import java.util.List;

/**
 * The stand-in SDK. {@code initSDK} answers through the listener from a thread of its own (code 1000, "init ok");
 * tests make it answer again with {@link #report}, from the caller's thread or from several threads of its own.
 */
public final class UnionTarvolmSDK {
  private static final List<UnionTarvolmListener> LISTENERS = new ArrayList<>();
  private static UnionTarvolmUser user =
      new UnionTarvolmUser("u-1", "Nick", "guest", "token-secret");

  private UnionTarvolmSDK() {}

  public static void initSDK(Object activity, UnionTarvolmParam param, UnionTarvolmListener listener)
      throws InterruptedException {
    Recorder.record("initSDK(" + activity.getClass().getName() + ", " + param + ")");
    synchronized (UnionTarvolmSDK.class) {
      LISTENERS.add(listener);
    }
    Thread thread = new Thread(() -> listener.onTarvolm(1000, "init ok"), "tarvolm-init");
    thread.start();
    // One answer in flight at a time keeps the order of answers the order of starts.
    thread.join();
  }

  public static void setDebug(boolean debug) {
    Recorder.record("setDebug(" + debug + ")");
  }

  public static synchronized void releaseSDK() {
    Recorder.record("releaseSDK");
  }

  public static synchronized UnionTarvolmUser getUser() {
    Recorder.record("getUser");
    return user;
  }

  /** What the next getUser returns (null: no user). */
  public static synchronized void setUser(UnionTarvolmUser next) {
    user = next;
  }

  /** How many listeners initSDK was given. */
  public static synchronized int listenerCount() {
    return LISTENERS.size();
  }

  /** The listener of the n-th initSDK answers (code, msg) on the caller's thread. */
  public static void report(int n, int code, String msg) {
    UnionTarvolmListener listener;
    synchronized (UnionTarvolmSDK.class) {
      listener = LISTENERS.get(n);
    }
    listener.onTarvolm(code, msg);
  }

  /** The listener of the n-th initSDK answers (code, msg) from one thread of its own; returns when it has. */
  public static void reportOffThread(int n, int code, String msg) throws InterruptedException {
    UnionTarvolmListener listener;
    synchronized (UnionTarvolmSDK.class) {
      listener = LISTENERS.get(n);
    }
    Thread thread = new Thread(() -> listener.onTarvolm(code, msg), "tarvolm-report");
    thread.start();
    thread.join();
  }

  /**
   * The listener of the n-th initSDK answers from `threads` threads at once, each `times` times, codes
   * thread * 1000 + i in order within a thread; returns when all are done.
   */
  public static void reportFromThreads(int n, int threads, int times) throws InterruptedException {
    UnionTarvolmListener listener;
    synchronized (UnionTarvolmSDK.class) {
      listener = LISTENERS.get(n);
    }
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; t++) {
      final int base = (t + 1) * 1000;
      Thread thread =
          new Thread(
              () -> {
                for (int i = 0; i < times; i++) {
                  listener.onTarvolm(base + i, "from " + Thread.currentThread().getName());
                }
              },
              "tarvolm-report-" + t);
      started.add(thread);
      thread.start();
    }
    for (Thread thread : started) {
      thread.join();
    }
  }

  /** Forgets the listeners and the calls, and restores the default user. */
  public static synchronized void reset() {
    LISTENERS.clear();
    user = new UnionTarvolmUser("u-1", "Nick", "guest", "token-secret");
    Recorder.clear();
  }
}
