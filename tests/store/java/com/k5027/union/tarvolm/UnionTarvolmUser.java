package com.k5027.union.tarvolm;

/** The SDK's signed-in user. */
public final class UnionTarvolmUser {
  private final String userId;
  private final String nick;
  private final String type;
  private final String accessToken;

  public UnionTarvolmUser(String userId, String nick, String type, String accessToken) {
    this.userId = userId;
    this.nick = nick;
    this.type = type;
    this.accessToken = accessToken;
  }

  public String getUserId() {
    return userId;
  }

  public String getNick() {
    return nick;
  }

  public String getType() {
    return type;
  }

  public String getAccessToken() {
    return accessToken;
  }
}
