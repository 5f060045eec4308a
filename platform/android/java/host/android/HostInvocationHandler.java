package host.android;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * Dispatches the calls of a Java interface proxy to a host object, by method name. The host keeps its object
 * under {@code peer} until the handler becomes unreachable, then the cleaner lets it go.
 */
public final class HostInvocationHandler implements InvocationHandler {
  private static final Cleaner CLEANER = Cleaner.create();

  private final long peer;

  public HostInvocationHandler(long peer) {
    this.peer = peer;
    CLEANER.register(this, new Release(peer));
  }

  private static native Object invokeHost(long peer, String method, Object[] args);

  private static native void releaseHost(long peer);

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        default:
          return "host proxy " + Long.toHexString(peer);
      }
    }
    Object result = invokeHost(peer, method.getName(), args == null ? new Object[0] : args);
    return fit(method, result);
  }

  // The host's numbers come back as Integer, Long or Double; the interface
  // method may declare another primitive type.
  private static Object fit(Method method, Object result) {
    Class<?> type = method.getReturnType();
    if (type == void.class) {
      return null;
    }
    if (!type.isPrimitive()) {
      return result;
    }
    if (result == null) {
      throw new NullPointerException("the host returned no value for " + method.getName());
    }
    if (result instanceof Number) {
      Number n = (Number) result;
      if (type == int.class) return n.intValue();
      if (type == long.class) return n.longValue();
      if (type == double.class) return n.doubleValue();
      if (type == float.class) return n.floatValue();
      if (type == short.class) return n.shortValue();
      if (type == byte.class) return n.byteValue();
    }
    return result;
  }

  private static final class Release implements Runnable {
    private final long peer;

    Release(long peer) {
      this.peer = peer;
    }

    @Override
    public void run() {
      releaseHost(peer);
    }
  }
}
