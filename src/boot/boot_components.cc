/*
 * Enters three component types into the caller's registry, each under a string equal to its class
 * name.
 */
#include "src/boot/boot_components.h"

#include "src/boot/onload.h"
#include "src/boot/to_default_scene.h"
#include "src/boot/update.h"

void RegisterBootComponents(engine::ComponentRegistry& types) {
  types.Register<Onload>("Onload");
  types.Register<Update>("Update");
  types.Register<ToDefaultScene>("ToDefaultScene");
}
