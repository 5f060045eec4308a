// Drives the store's anti-addiction SDK: initialises it with a game id and
// settings, starts it, prints each result code it sends, prints the signed-in
// user (never the access token), logs out and quits. Run it with the SDK's
// jar on the Java class path (see the README).
'use strict';

const log = text => Engine.Debug.Log(`[store] ${text}`);

const settings = new Hashtable();
settings.Add('setChannel', 'example');

let quitting = false;
function quit() {
  if (quitting) return;
  quitting = true;
  const user = MirsaAntiAddiction.GetUser();
  log(`user ${user.getUserId()} (${user.getNick()}, ${user.getType()})`);
  MirsaAntiAddiction.Logout();
  log('logged out');
  Engine.Application.Quit();
}

MirsaAntiAddiction.Init('example-game', settings, (code, msg) => {
  log(`result ${code}: ${msg}`);
  quit();
});
MirsaAntiAddiction.Startup();
log('started; waiting for the SDK');
// An SDK that never answers still lets the example end.
setTimeout(quit, 5000);
