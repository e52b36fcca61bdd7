/* A Vulkan loader of our own that offers the two Wayland surface extensions and nothing else:
 * SDL 2.26 gives every Wayland window that is not a Vulkan window an EGL surface, which loads
 * Mesa (on a machine without a graphics card, its software renderer: about 100 MB and a
 * thread per core). Declared a Vulkan window with this loader, a window has a bare wl_surface,
 * which the game fills from shared memory (sdl_wayland_shm.h). Nothing ever creates a Vulkan
 * instance: SDL only asks which instance extensions there are. Built as a module of its own,
 * its bytes linked into the program (sdl_wayland.cpp loads them). */
#include <stdint.h>
#include <string.h>

/* The layout of the one structure SDL reads back, and the two answers it knows. */
enum { kNameBytes = 256, kSuccess = 0, kIncomplete = 5 };
typedef struct {
  char name[kNameBytes];
  uint32_t version;
} Extension;

static const char* const kExtensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
enum { kExtensionCount = sizeof kExtensions / sizeof kExtensions[0] };

/* The instance extensions: their count when `out` is NULL, else up to *count of them. */
static int32_t enumerate_extensions(const char* layer, uint32_t* count, Extension* out) {
  if (layer) {
    *count = 0;
    return kSuccess;
  }
  if (!out) {
    *count = kExtensionCount;
    return kSuccess;
  }
  const uint32_t n = *count < kExtensionCount ? *count : kExtensionCount;
  for (uint32_t i = 0; i < n; i++) {
    memset(&out[i], 0, sizeof out[i]);
    strncpy(out[i].name, kExtensions[i], kNameBytes - 1);
    out[i].version = 1;
  }
  *count = n;
  return n < kExtensionCount ? kIncomplete : kSuccess;
}

/* The loader's one entry point: every function but the extensions' list is missing. */
__attribute__((visibility("default"))) void* vkGetInstanceProcAddr(void* instance, const char* name) {
  if (instance || !name || strcmp(name, "vkEnumerateInstanceExtensionProperties") != 0) return NULL;
  return (void*)enumerate_extensions;
}
