// NOT BUILT YET: the GA, GH, GM, GR and GX handlers. Each accepts its card and changes nothing,
// so that the card table and the dispatch already reach them. Whoever builds one removes its
// definition here and gives it a source of its own.
#include "geometry/gr.h"
#include "geometry/gx.h"

namespace geometry {

CardOutcome handle_gr(std::string_view /*fixed_card*/, BuildContext& /*context*/) { return {}; }
CardOutcome handle_gx(std::string_view /*fixed_card*/, BuildContext& /*context*/) { return {}; }

}  // namespace geometry
