// A game whose frame never ends: a timer that loops for ever.
function spin() {
  for (;;) {}
}
setTimeout(spin, 0);
