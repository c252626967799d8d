/* The page's compressor is Brotli's own command-line encoder with one part replaced: the lookup
   tables through which it finds words of Brotli's built-in dictionary are empty, so it never
   refers to that dictionary. Its output is ordinary Brotli that any decoder reads, and the
   Windows executable's decoder can leave the dictionary's 120 KiB out (it is built with
   BROTLI_EXTERNAL_DICTIONARY_DATA); the page costs about 3 KB more for it.

   This file takes the place of the encoder's own enc/encoder_dict.c: the same function, with
   tables in which no hash finds a word. */
#include "enc/encoder_dict.h"

#include "common/dictionary.h"
#include "common/transform.h"

/* A zero bucket ends the search for a word before it starts; a zero length finds no word. */
static const uint16_t kNoBuckets[1 << 15];
static const uint16_t kNoHashWords[1 << 15];
static const uint8_t kNoHashLengths[1 << 15];

void BrotliInitEncoderDictionary(BrotliEncoderDictionary* dict) {
  dict->words = BrotliGetDictionary();
  dict->num_transforms = (uint32_t)BrotliGetTransforms()->num_transforms;

  dict->hash_table_words = kNoHashWords;
  dict->hash_table_lengths = kNoHashLengths;
  dict->buckets = kNoBuckets;
  dict->dict_words = 0;

  dict->cutoffTransformsCount = 0;
  dict->cutoffTransforms = 0;
}
