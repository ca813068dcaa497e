// SPDX-License-Identifier: MIT
/* The public header compiles as strict C99 (and, built again, as C11). */
#include <zuldt.h>

/* The status type is an unsigned 32-bit integer, and the codes keep their
   values. */
typedef char StatusIsFourBytes[sizeof(DataTransformStatus) == 4 ? 1 : -1];
typedef char StatusIsUnsigned[(DataTransformStatus)-1 > 0 ? 1 : -1];
typedef char WideCharIsTwoBytes[sizeof(DataTransformWideChar) == 2 ? 1 : -1];
typedef char CodesKeepTheirValues[DT_OK == 0 && DT_ERR_NO_MEMORY == 8 && DT_ERR_OVERFLOW == 111 &&
                                          DT_ERR_NULL_POINTER == 4014
                                      ? 1
                                      : -1];

int main(void) {
    unsigned char target[2];
    static const unsigned char source[2] = {0x12, 0x34};
    return zulDT_Bin2ToBin2(target, source) == DT_OK && target[0] == 0x34 ? 0 : 1;
}
