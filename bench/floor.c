/* The floor of one image response: a static C program that writes a raw RGB
 * raster as the PNG the CGI program writes (same settings and chunks, in
 * memory, then one write of header and file) with libpng doing all the work:
 * png_write_image and libpng's default adaptive filtering. The program
 * writes the very same bytes but chooses the row filters itself, once per
 * distinct pair of rows, so it can come in under this floor.
 *
 *   floor WIDTH HEIGHT [RAW-FILE]     raw bytes from the file, else stdin
 *
 * The whole-process benchmark runs it on the very raster the program drew,
 * so the difference between the two is what encoding, drawing, the filter
 * choice and the C++ program itself cost or save. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char kHeader[] = "Content-type: image/png\n\n";

struct Buffer {
  unsigned char* data;
  size_t size;
  size_t capacity;
};

static int Append(struct Buffer* b, const void* data, size_t n) {
  if (n > b->capacity - b->size) {
    size_t capacity = b->capacity ? b->capacity : 4096;
    while (n > capacity - b->size) capacity *= 2;
    unsigned char* grown = realloc(b->data, capacity);
    if (!grown) return 0;
    b->data = grown;
    b->capacity = capacity;
  }
  memcpy(b->data + b->size, data, n);
  b->size += n;
  return 1;
}

static void WriteData(png_structp png, png_bytep data, png_size_t n) {
  if (!Append((struct Buffer*)png_get_io_ptr(png), data, n)) png_error(png, "out of memory");
}

static void Flush(png_structp png) { (void)png; }

static int ReadAll(FILE* in, unsigned char* data, size_t n) {
  return fread(data, 1, n, in) == n;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: floor WIDTH HEIGHT [RAW-FILE]\n", stderr);
    return 2;
  }
  const long width = strtol(argv[1], NULL, 10);
  const long height = strtol(argv[2], NULL, 10);
  if (width < 1 || height < 1 || width > 100000 || height > 100000) return 2;
  const size_t stride = (size_t)width * 3;

  FILE* in = argc > 3 ? fopen(argv[3], "rb") : stdin;
  if (!in) return 2;
  unsigned char* pixels = malloc(stride * (size_t)height);
  png_bytep* rows = malloc(sizeof(png_bytep) * (size_t)height);
  if (!pixels || !rows || !ReadAll(in, pixels, stride * (size_t)height)) return 2;
  for (long y = 0; y < height; ++y) rows[y] = pixels + (size_t)y * stride;

  struct Buffer out = {0, 0, 0};
  if (!Append(&out, kHeader, sizeof kHeader - 1)) return 3;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!info) return 3;
  if (setjmp(png_jmpbuf(png))) return 3;
  png_set_write_fn(png, &out, WriteData, Flush);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_gAMA(png, info, 0.5);

  png_time stamp;
  png_convert_from_time_t(&stamp, time(NULL));
  png_set_tIME(png, info, &stamp);
  char created[29];
  if (!png_convert_to_rfc1123_buffer(created, &stamp)) created[0] = '\0';

  png_text text[5];
  memset(text, 0, sizeof text);
  static const char* const kKeys[5] = {"Title", "Author", "Description", "Creation Time",
                                       "Software"};
  const char* values[5] = {"Title_Text", "Author_Text", "Description_Text", created,
                           "Software_Text"};
  for (int i = 0; i < 5; ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = (png_charp)kKeys[i];
    text[i].text = (png_charp)values[i];
  }
  png_set_text(png, info, text, 5);

  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);

  size_t done = 0;
  while (done < out.size) {
    ssize_t n = write(STDOUT_FILENO, out.data + done, out.size - done);
    if (n <= 0) return 4;
    done += (size_t)n;
  }
  free(out.data);
  free(rows);
  free(pixels);
  return 0;
}
