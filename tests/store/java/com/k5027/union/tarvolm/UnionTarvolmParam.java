package com.k5027.union.tarvolm;

import java.util.ArrayList;
import java.util.List;

/** The SDK's start-up parameters, made by its builder. */
public final class UnionTarvolmParam {
  private final List<String> settings;

  private UnionTarvolmParam(List<String> settings) {
    this.settings = settings;
  }

  @Override
  public String toString() {
    return "param" + settings;
  }

  /**
   * Records each setting it receives. Each setter returns a new builder, so a caller that keeps calling the first
   * one loses settings; {@code setNothing} returns null.
   */
  public static final class Builder {
    private final List<String> settings;

    public Builder() {
      this(new ArrayList<>());
      Recorder.record("Builder()");
    }

    private Builder(List<String> settings) {
      this.settings = settings;
    }

    private Builder with(String name, Object value) {
      String call = name + "(" + Recorder.describe(value) + ")";
      Recorder.record(call);
      List<String> next = new ArrayList<>(settings);
      next.add(call);
      return new Builder(next);
    }

    public Builder setGameId(String gameId) {
      return with("setGameId", gameId);
    }

    public Builder setChannel(String channel) {
      return with("setChannel", channel);
    }

    public Builder setTimeout(int seconds) {
      return with("setTimeout", seconds);
    }

    public Builder setTimeout(long millis) {
      return with("setTimeout", millis);
    }

    public Builder setVolume(double volume) {
      return with("setVolume", volume);
    }

    public Builder setTrial(boolean trial) {
      return with("setTrial", trial);
    }

    public Builder setNothing(String value) {
      Recorder.record("setNothing(" + Recorder.describe(value) + ")");
      return null;
    }

    public UnionTarvolmParam build() {
      Recorder.record("build");
      return new UnionTarvolmParam(settings);
    }
  }
}
