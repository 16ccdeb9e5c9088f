// Scales the raw 48 x 48 RGBA icon up by whole numbers (crisp pixels, centred, transparent
// around) into the page's icons, icon-192.png and icon-512.png in OUT_DIR.
//   node icon_png.mjs ICON.rgba OUT_DIR
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateSync} from 'node:zlib';

const kSource = 48;
const [input, outDir] = process.argv.slice(2);
const source = readFileSync(input);
if (source.length !== kSource * kSource * 4) {
  throw new Error(`${input}: ${source.length} bytes, not a ${kSource} x ${kSource} RGBA icon`);
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

for (const size of [192, 512]) {
  const scale = Math.floor(size / kSource);
  const offset = Math.floor((size - kSource * scale) / 2);
  // Each row: filter byte 0, then RGBA pixels.
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sx = Math.floor((x - offset) / scale);
      const sy = Math.floor((y - offset) / scale);
      if (sx < 0 || sy < 0 || sx >= kSource || sy >= kSource) continue;
      source.copy(raw, y * (size * 4 + 1) + 1 + x * 4, (sy * kSource + sx) * 4,
                  (sy * kSource + sx) * 4 + 4);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0)),
  ]);
  writeFileSync(join(outDir, `icon-${size}.png`), png);
}
