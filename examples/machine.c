/* A state machine with a switch: counts the words and the digits of a text. */
#pragma _CONFIG2H _WDT_OFF_2H      /* gputils' name of the option: the watchdog off */

enum state { BETWEEN, IN_WORD, IN_NUMBER };

unsigned char words, numbers;

void count(char *text)
{
    enum state s;
    char c;
    s = BETWEEN;
    while ((c = *text++) != 0) {
        switch (s) {
        case BETWEEN:
            if (c >= '0' && c <= '9') {
                s = IN_NUMBER;
                numbers++;
            } else if (c != ' ') {
                s = IN_WORD;
                words++;
            }
            break;
        case IN_WORD:
        case IN_NUMBER:
            if (c == ' ')
                s = BETWEEN;
            break;
        }
    }
}

void main(void)
{
    count("send 12 bytes to port 3 now");
}
