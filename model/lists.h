// What a setup is, in one document for a front end that builds its form from
// the model (the page, through the JavaScript module): the parts with their
// labels, kinds and choices, the weapons with their rows, the targets, the
// words shown beside the numbers, the worked example's link and the largest
// setup file read.
#pragma once

#include "json_writer.h"

namespace veltrane {

// {"parts": [{"key", "label", "kind", "reads": {"sword", "spear"}, "choices":
// [[text, label], ...]}, ...], "weapons": {"sword": {"id": 1, "label":
// "듀얼소드", "rows": [[label, has critical], ...]}, ...}, "targets": [[label,
// defence], ...], "too_large": the fault of a larger file, "words":
// {"values": {"normal_min": "일반 최소", ...}, "attack": the first column's
// heading, "difference": a comparison's B - A, "mean": the ranking by the
// mean, "twice": a key given twice, "targets": ["label (방어력 N)", ...]},
// "example": the worked example's share link query, "max_setup_size": N},
// every list in the model's order.
void write_lists_json(Json_Writer &json);

} // namespace veltrane
