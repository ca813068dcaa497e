/* Links an installed zuldt and makes one call through it. */
#include <stdio.h>
#include <string.h>

#include <zuldt.h>

int main(void) {
    static const unsigned char field[2] = {0xFC, 0x18};
    char text[7] = {0};
    if (zulDT_Bin2ToASCII6(text, field) != DT_OK || strcmp(text, "-01000") != 0) {
        printf("unexpected text: %s\n", text);
        return 1;
    }
    printf("consumer: %s\n", text);
    return 0;
}
