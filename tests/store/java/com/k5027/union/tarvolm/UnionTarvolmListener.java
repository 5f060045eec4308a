package com.k5027.union.tarvolm;

/** How the SDK reports its results. */
public interface UnionTarvolmListener {
  void onTarvolm(int code, String msg);
}
