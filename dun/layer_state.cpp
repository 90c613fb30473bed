#include "dun/layer_state.h"

DunLayerState& DunLayer() {
  static DunLayerState state;
  return state;
}
