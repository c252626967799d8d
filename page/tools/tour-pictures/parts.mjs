// Small drawing pieces shared by the launcher screens.

const paths = {
  home: '<path d="M3.5 10.5 12 3.8l8.5 6.7V20a1 1 0 0 1-1 1H15v-6H9v6H4.5a1 1 0 0 1-1-1z"/>',
  instances: '<path d="m12 3 9 5-9 5-9-5z"/><path d="m3 13 9 5 9-5"/>',
  mods: '<path d="M5 8h3.5a2.5 2.5 0 1 1 5 0H17v3.5a2.5 2.5 0 1 1 0 5V20H5z"/>',
  skins: '<path d="M8.5 3 3 6l2 5 3-1.2V21h8V9.8l3 1.2 2-5-5.5-3a3.5 3.5 0 0 1-7 0z"/>',
  social: '<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20c.8-3.6 3.5-5.5 6.5-5.5s5.7 1.9 6.5 5.5"/><path d="M16 4.6a3.5 3.5 0 0 1 0 6.8M17.8 14.7c2 .8 3.2 2.6 3.7 5.3"/>',
  music: '<path d="M9 18V5.5l11-2.2V16"/><circle cx="6" cy="18" r="3"/><circle cx="17" cy="16" r="3"/>',
  import: '<path d="M12 3v12M7 10l5 5 5-5M4 20.5h16"/>',
  plus: '<path d="M12 5v14M5 12h14"/>',
  search: '<circle cx="11" cy="11" r="6.5"/><path d="m20 20-4.2-4.2"/>',
  check: '<path d="m5 12.5 4.5 4.5L19 7.5"/>',
  mic: '<rect x="9" y="3" width="6" height="11" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>',
  prev: '<path d="M18 5.5v13L8.5 12z" fill="currentColor"/><path d="M6 5v14"/>',
  next: '<path d="M6 5.5v13l9.5-6.5z" fill="currentColor"/><path d="M18 5v14"/>',
  shuffle: '<path d="M3 7h3.5c4.5 0 6.5 10 11 10H21M3 17h3.5c1.8 0 3-1.6 4.2-3.6M14 9.5c1-1.5 2.2-2.5 3.5-2.5H21M18.5 4.5 21 7l-2.5 2.5M18.5 14.5 21 17l-2.5 2.5"/>',
  repeat: '<path d="M4 11V9a3 3 0 0 1 3-3h13M17 3l3 3-3 3M20 13v2a3 3 0 0 1-3 3H4M7 21l-3-3 3-3"/>',
  pencil: '<path d="M4 20h4L19 9l-4-4L4 16z"/>',
  eraser: '<path d="m4 15 9-9 6 6-7 7H8z"/><path d="M11 19h9"/>',
  fill: '<path d="m6 11 6-7 7 7-6 7z"/><path d="M20 16c0 1.5-1 2.5-1 3.5a1 1 0 0 0 2 0c0-1-1-2-1-3.5"/>',
  picker: '<path d="m14 4 6 6-2 2-6-6z"/><path d="M13 7 5 15v4h4l8-8"/>',
  folder: '<path d="M3 6.5a1.5 1.5 0 0 1 1.5-1.5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z"/>',
  heart: '<path d="M12 20s-7.5-4.4-7.5-10A4.3 4.3 0 0 1 12 7.6 4.3 4.3 0 0 1 19.5 10c0 5.6-7.5 10-7.5 10z"/>',
};

export function icon(name, style = '') {
  return `<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round" style="${style}">${paths[name]}</svg>`;
}

export function playIcon(size) {
  return `<svg viewBox="0 0 24 24" style="width:${size}px;height:${size}px"><path d="M8 4.8v14.4c0 .8.9 1.3 1.6.8l11-7.2a1 1 0 0 0 0-1.6l-11-7.2C8.9 3.5 8 4 8 4.8z" fill="currentColor"/></svg>`;
}

/** Absolute placement in pixels. */
export function place({ x, y, w, h }) {
  return `left:${x}px;top:${y}px;width:${w}px;height:${h}px;`;
}

// Biomes for the little world thumbnails: sky, grass (or top layer), ground, accent (trees, ore).
const biomes = [
  ['#7fb2e5', '#4f9a3c', '#7a5533', '#2f6b2a'],
  ['#f0c987', '#e3c77d', '#c9a45c', '#6e8f3a'],
  ['#b9d3ea', '#f2f6fa', '#8a8f9c', '#3f6b4a'],
  ['#4a1d24', '#8c2f2f', '#5a1f1f', '#e0913a'],
  ['#5b8fd6', '#3a78c9', '#2a4f86', '#e6d28c'],
  ['#6fa7d8', '#2f7a3c', '#5e4128', '#1e4f25'],
  ['#e8a66b', '#c0643a', '#9a4a2c', '#e8d29a'],
  ['#1a1530', '#e9e6b8', '#cfcb98', '#7b5bd6'],
];

/** A deterministic stream of fractions, so the pictures come out the same on every run. */
function stream(seed) {
  let state = seed * 7919 + 17;
  return () => {
    state = (state * 48271) % 2147483647;
    return state / 2147483647;
  };
}

/** A blocky world thumbnail: a row of terrain columns under a sky, drawn pixel by pixel. */
export function thumb(index, extra = '') {
  const [sky, top, ground, accent] = biomes[index % biomes.length];
  const random = stream(index + 1);
  const columns = 16;
  const rows = 10;
  let height = 4 + Math.floor(random() * 2);
  const cells = [];
  for (let x = 0; x < columns; x++) {
    height = Math.max(2, Math.min(6, height + Math.round(random() * 2 - 1)));
    const surface = rows - height;
    cells.push(`<rect x="${x}" y="${surface}" width="1" height="1" fill="${top}"/>`);
    cells.push(`<rect x="${x}" y="${surface + 1}" width="1" height="${height - 1}" fill="${ground}"/>`);
    if (random() < 0.12) cells.push(`<rect x="${x}" y="${surface + 2 + Math.floor(random() * 2)}" width="1" height="1" fill="${accent}"/>`);
    if (random() < 0.14 && surface > 3) {
      cells.push(`<rect x="${x}" y="${surface - 2}" width="1" height="2" fill="#6b4a2e"/>`);
      cells.push(`<rect x="${x - 1}" y="${surface - 4}" width="3" height="2" fill="${accent}"/>`);
    }
  }
  return `<div class="art" style="${extra}"><svg viewBox="0 0 ${columns} ${rows}" preserveAspectRatio="xMidYMid slice" shape-rendering="crispEdges" style="display:block;width:100%;height:100%">
    <rect width="${columns}" height="${rows}" fill="${sky}"/>${cells.join('')}</svg></div>`;
}

/** A landscape for hero cards: sky, sun and a stepped horizon of blocks. */
export function landscape(style) {
  const steps = [62, 58, 58, 52, 48, 48, 54, 60, 66, 66, 60, 56, 50, 50, 46, 52, 58, 64, 70, 70, 64, 58];
  const blocks = steps
    .map((top, i) => `<div class="abs" style="left:${(i * 100) / steps.length}%;top:${top}%;width:${100 / steps.length + 0.2}%;bottom:0;background:linear-gradient(#3b7a45 0 10px,#4b3621 10px)"></div>`)
    .join('');
  return `<div class="art abs" style="${style}background:linear-gradient(180deg,#1d3a6b 0%,#4e7fb0 45%,#9cc3d8 70%)">
    <div class="abs" style="right:14%;top:14%;width:46px;height:46px;background:#ffe9a8;box-shadow:0 0 60px 20px rgb(255 220 140/.35)"></div>
    ${blocks}
    <div class="abs" style="inset:0;background:linear-gradient(90deg,rgb(10 14 22/.92) 0%,rgb(10 14 22/.7) 38%,transparent 70%)"></div>
  </div>`;
}

export function sky() {
  const far = [70, 74, 74, 68, 66, 72, 78, 78, 72, 70, 66, 62, 68, 74, 80, 76, 70, 72];
  const near = [84, 82, 86, 88, 86, 80, 80, 84, 90, 88, 84, 82, 86, 90, 88, 84, 86, 88];
  const layer = (tops, kind) =>
    tops.map((top, i) => `<div class="hill ${kind}" style="left:${(i * 1120) / tops.length}px;width:${1120 / tops.length + 1}px;top:${top}%"></div>`).join('');
  return `<div class="sky"></div>${layer(far, 'far')}${layer(near, '')}`;
}

export function sidebar(t, active) {
  const ids = ['home', 'instances', 'mods', 'skins', 'social', 'music', 'import'];
  const items = ids
    .map((id, i) => `<div class="nav row ${id === active ? 'on' : ''}">${icon(id)}<span>${t.nav[i]}</span></div>`)
    .join('');
  return `<aside class="glass abs sidebar col">
    <div class="brand row"><div class="mark"></div>NyxolLauncher</div>
    <div class="col" style="gap:3px">${items}</div>
    <div class="abs account row surface">
      <div class="avatar" style="background:repeating-conic-gradient(#6b4a2e 0 25%,#8a6240 0 50%) 0 0/8px 8px"></div>
      <div class="col"><span class="strong" style="font-size:13px">Steve_04</span><span class="tiny faint row" style="gap:5px"><span class="dot"></span>${t.online}</span></div>
    </div>
  </aside>`;
}
