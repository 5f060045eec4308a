package host.android;

/** The activity the host runs in. Headless: finishing it only marks it finished. */
public final class HostActivity {
  private volatile boolean finished;

  public void finish() {
    finished = true;
  }

  public boolean isFinishing() {
    return finished;
  }
}
