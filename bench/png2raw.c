/* Decodes a PNG (or a CGI response holding one after its header) to raw
 * 8-bit RGB bytes for the floor program, and prints "WIDTH HEIGHT".
 *
 *   png2raw IN-FILE OUT-RAW-FILE */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Source {
  const unsigned char* data;
  size_t left;
};

static void ReadData(png_structp png, png_bytep out, png_size_t n) {
  struct Source* source = png_get_io_ptr(png);
  if (n > source->left) png_error(png, "truncated PNG");
  memcpy(out, source->data, n);
  source->data += n;
  source->left -= n;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: png2raw IN-FILE OUT-RAW-FILE\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 2;
  size_t size = 0, capacity = 1 << 16;
  unsigned char* data = malloc(capacity);
  for (size_t n; data && (n = fread(data + size, 1, capacity - size, in)) > 0;) {
    size += n;
    if (size == capacity) data = realloc(data, capacity *= 2);
  }
  fclose(in);
  if (!data) return 2;

  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  size_t start = 0;
  while (start + 8 <= size && memcmp(data + start, kSignature, 8) != 0) ++start;
  if (start + 8 > size) {
    fprintf(stderr, "png2raw: %s holds no PNG\n", argv[1]);
    return 1;
  }

  /* The low-level reader with no transforms gives the stored bytes exactly;
   * the simplified API would apply the file's gamma. */
  struct Source source = {data + start, size - start};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!info) return 2;
  if (setjmp(png_jmpbuf(png))) return 1;
  png_set_read_fn(png, &source, ReadData);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, NULL);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB) {
    fprintf(stderr, "png2raw: %s is not 8-bit RGB\n", argv[1]);
    return 1;
  }
  png_bytepp rows = png_get_rows(png, info);
  FILE* out = fopen(argv[2], "wb");
  if (!out) return 2;
  for (png_uint_32 y = 0; y < height; ++y)
    if (fwrite(rows[y], 3, width, out) != width) return 2;
  if (fclose(out) != 0) return 2;
  printf("%u %u\n", width, height);
  png_destroy_read_struct(&png, &info, NULL);
  return 0;
}
