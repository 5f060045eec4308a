package bench;

/** What the interop benchmark calls. */
public final class Sums {
  private Sums() {}

  public static int add(int a, int b) {
    return a + b;
  }
}
