/*
 * Converts positions, sizes and monitors into the JSON objects used in facility replies.
 */
#include "platform/core/geometry_json.h"

namespace zobrin::platform {

Json to_json(const Position& position) { return Json{{"x", position.x}, {"y", position.y}}; }

Json to_json(const Size& size) { return Json{{"width", size.width}, {"height", size.height}}; }

// The reply uses the camel-case keys workArea and scaleFactor. The work area nests its own
// position and size objects.
Json to_json(const Monitor& monitor) {
  return Json{{"name", monitor.name},
              {"position", to_json(monitor.position)},
              {"size", to_json(monitor.size)},
              {"workArea", {{"position", to_json(monitor.work_area_position)}, {"size", to_json(monitor.work_area_size)}}},
              {"scaleFactor", monitor.scale_factor}};
}

}  // namespace zobrin::platform
