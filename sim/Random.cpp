#include "sim/Random.h"

uint32_t AdvanceRandomState(uint32_t state, uint64_t count) {
  // Compose the affine map x -> a*x + c with itself by repeated squaring.
  uint32_t accMul = 1, accAdd = 0;
  uint32_t mul = 214013u, add = 2531011u;
  while (count > 0) {
    if (count & 1u) {
      accMul = accMul * mul;
      accAdd = accAdd * mul + add;
    }
    add = add * mul + add;
    mul = mul * mul;
    count >>= 1;
  }
  return accMul * state + accAdd;
}
