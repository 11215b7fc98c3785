/* The floor of the load benchmark: the least a CGI program can do for an
 * image request. It writes the image header and a fixed 1 x 1 white PNG in
 * one write and exits; everything the web server and process start-up cost
 * is in it, nothing of encoding or drawing. bench/load compiles it with cc. */
#include <unistd.h>

static const unsigned char kResponse[] =
    "Content-type: image/png\n\n"
    "\x89PNG\r\n\x1a\n"
    "\x00\x00\x00\x0d" "IHDR" "\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00" "\x90\x77\x53\xde"
    "\x00\x00\x00\x0c" "IDAT" "\x78\xda\x63\xf8\xff\xff\x3f\x00\x05\xfe\x02\xfe" "\x33\x12\x95\x14"
    "\x00\x00\x00\x00" "IEND" "\xae\x42\x60\x82";

int main(void) {
  size_t left = sizeof kResponse - 1;
  const unsigned char* p = kResponse;
  while (left > 0) {
    ssize_t n = write(1, p, left);
    if (n <= 0) return 1;
    p += n;
    left -= (size_t)n;
  }
  return 0;
}
