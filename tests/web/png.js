// Reads the PNG pictures that the browsers' screenshots and DOSBox's
// captures give: 8 bits a channel or a palette index, RGB, RGBA or
// palette, not interlaced. Pixels come back as RGBA.
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG picture');
  let width = 0, height = 0, channels = 0, palette = null;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8);
      channels = { 2: 3, 3: 1, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error('a PNG kind these tests do not read');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? rows[y * stride + i - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const corner = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      const predict = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      rows[y * stride + i] = (line[i] + predict) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 0xff);
  if (channels === 1 && !palette) throw new Error('a palette PNG without its palette');
  for (let p = 0; p < width * height; ++p) {
    if (channels === 1) palette.copy(rgba, p * 4, rows[p] * 3, rows[p] * 3 + 3);
    else rows.copy(rgba, p * 4, p * channels, p * channels + 3);
  }
  return { width, height, rgba };
}

module.exports = { decodePng };
