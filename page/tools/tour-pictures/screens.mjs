// The seven launcher screens. Each takes the language's words and the feature box in pixels and
// draws the feature exactly inside that box, so the tour's pointer lands on it.
import { icon, landscape, place, playIcon, thumb } from './parts.mjs';

const main = { left: 218, right: 1090 };

function header(title, right = '') {
  return `<div class="abs row" style="left:${main.left + 14}px;top:48px;right:30px;height:40px;justify-content:space-between">
    <span class="title">${title}</span>${right}</div>`;
}

export function home(t, box) {
  const h = t.home;
  const card = { x: main.left, y: 40, w: main.right - main.left, h: box.y + box.h + 36 - 40 };
  const recentTop = card.y + card.h + 20;
  const recent = [0, 1, 2, 3]
    .map(
      (i) => `<div class="surface col" style="padding:9px;gap:8px">${thumb(i + 2, 'height:64px')}
        <span class="strong small">${['Halvorn SkyBlock', 'Create: Steam', 'Vanilla 1.21', 'Cobblemon'][i]}</span>
        <span class="tiny faint">${['1.20.1 · Forge', '1.20.1 · Forge', '1.21.4', '1.21.1 · Fabric'][i]}</span></div>`,
    )
    .join('');
  const news = h.newsItems
    .map(
      (item, i) => `<div class="surface row" style="padding:9px;gap:10px">${thumb(i + 5, 'width:46px;height:46px;flex:none')}
        <div class="col"><span class="small strong">${item}</span><span class="tiny faint">${['12.12', '08.12', '01.12'][i]}</span></div></div>`,
    )
    .join('');
  return `
  ${landscape(`${place(card)}`)}
  <div class="abs" style="${place(card)}border-radius:10px;box-shadow:inset 0 0 0 1px var(--border)"></div>
  <div class="abs col" style="left:${box.x}px;bottom:${700 - box.y + 18}px;width:420px;gap:8px">
    <span class="chip" style="align-self:flex-start;background:var(--accent-soft);color:var(--accent);box-shadow:inset 0 0 0 1px var(--accent-line)">${h.tag}</span>
    <span style="font-size:30px;font-weight:700;letter-spacing:-0.025em;line-height:1.12">${h.title}</span>
    <span class="muted small">${h.meta}</span>
  </div>
  <div class="abs btn primary" style="${place(box)}font-size:17px;letter-spacing:0.04em;border-radius:11px">${playIcon(18)}${h.play}</div>
  <div class="abs row" style="left:${main.left + 2}px;top:${recentTop}px;gap:8px"><span class="strong">${h.recent}</span></div>
  <div class="abs" style="left:${main.left}px;top:${recentTop + 30}px;width:560px;display:grid;grid-template-columns:repeat(4,1fr);gap:10px">${recent}</div>
  <div class="abs" style="left:${main.left + 578}px;top:${recentTop}px"><span class="strong">${h.news}</span></div>
  <div class="abs col" style="left:${main.left + 578}px;top:${recentTop + 30}px;width:${main.right - main.left - 578}px;gap:8px">${news}</div>`;
}

export function instances(t, box) {
  const s = t.instances;
  const names = ['Halvorn: Survival', 'Halvorn SkyBlock', 'Create: Steam', 'Vanilla 1.21', 'Cobblemon', 'Better MC', 'RLCraft', 'Pixelmon', 'Optifine PvP'];
  const versions = ['1.21.4 · Fabric', '1.20.1 · Forge', '1.20.1 · Forge', '1.21.4', '1.21.1 · Fabric', '1.20.1 · Fabric', '1.12.2 · Forge', '1.16.5 · Forge', '1.8.9'];
  const cards = names
    .map(
      (name, i) => `<div class="surface col" style="padding:10px;gap:7px;${i === 0 ? 'box-shadow:inset 0 0 0 1px var(--accent-line);background:var(--accent-soft)' : ''}">
        ${thumb(i, 'height:88px')}
        <div class="row" style="justify-content:space-between"><span class="strong small">${name}</span>${i === 0 ? '<span class="dot"></span>' : ''}</div>
        <span class="tiny muted">${versions[i]}</span>
        <span class="tiny faint">${[42, 17, 9, 3, 26, 11, 64, 5, 31][i]} ${s.played}</span></div>`,
    )
    .join('');
  return `
  ${header(s.title)}
  <div class="abs btn primary" style="${place(box)}font-size:13px">${icon('plus')}${s.add}</div>
  <div class="abs well row" style="left:${main.left + 14}px;top:100px;width:360px;height:34px;padding:0 12px;gap:8px;color:var(--text-3);font-size:13px">${icon('search', 'width:15px;height:15px')}${s.search}</div>
  <div class="abs" style="left:${main.left + 14}px;top:150px;right:30px;display:grid;grid-template-columns:repeat(3,1fr);gap:12px">${cards}</div>`;
}

export function mods(t, box) {
  const s = t.mods;
  const rowHeight = 62;
  const gap = 8;
  const featured = 2;
  const listTop = box.y + box.h / 2 - rowHeight / 2 - featured * (rowHeight + gap);
  const names = ['Sodium', 'Iris Shaders', 'Create', 'Jade', 'Xaero’s Minimap', 'Farmer’s Delight', 'Lithium', 'AppleSkin'];
  const blurbs = ['Rendering engine', 'Shaders for Fabric', 'Gears and contraptions', 'Block info on hover', 'Minimap and waypoints', 'Cooking and farming', 'Game logic speed-ups', 'Food and hunger info'];
  const counts = ['52.1M', '31.4M', '27.8M', '19.2M', '18.6M', '12.3M', '11.9M', '9.4M'];
  const listLeft = main.left + 14;
  const rowRight = box.x + box.w + 12;
  const rows = names
    .map((name, i) => {
      const top = listTop + i * (rowHeight + gap);
      if (top > 690) return '';
      const button =
        i === featured
          ? `<div class="abs btn primary" style="${place(box)}font-size:12.5px">${s.install}</div>`
          : i === 0
            ? `<div class="abs btn" style="left:${box.x}px;top:${top + (rowHeight - box.h) / 2}px;width:${box.w}px;height:${box.h}px;font-size:11.5px;color:var(--accent)">${icon('check')}</div>`
            : `<div class="abs btn" style="left:${box.x}px;top:${top + (rowHeight - box.h) / 2}px;width:${box.w}px;height:${box.h}px;font-size:12.5px">${s.install}</div>`;
      return `<div class="abs surface row" style="left:${listLeft}px;top:${top}px;width:${rowRight - listLeft}px;height:${rowHeight}px;padding:0 12px;gap:12px;${i === featured ? 'background:var(--fill-2);box-shadow:inset 0 0 0 1px var(--border)' : ''}">
        ${thumb(i + 1, 'width:40px;height:40px;flex:none')}
        <div class="col" style="min-width:0"><span class="strong small">${name}</span><span class="tiny muted">${blurbs[i]}</span></div>
        <span class="tiny faint" style="position:absolute;right:${rowRight - box.x + 14}px">${icon('import', 'width:11px;height:11px;display:inline;vertical-align:-1px')} ${counts[i]}</span>
      </div>${button}`;
    })
    .join('');
  const chips = s.chips.map((c, i) => `<span class="chip ${i === 0 ? 'on' : ''}">${c}</span>`).join('');
  const filterLeft = rowRight + 16;
  return `
  ${header(s.title)}
  <div class="abs well row" style="left:${listLeft}px;top:100px;width:${rowRight - listLeft}px;height:34px;padding:0 12px;gap:8px;color:var(--text-3);font-size:13px">${icon('search', 'width:15px;height:15px')}${s.search}</div>
  <div class="abs" style="left:${listLeft}px;top:144px;width:${rowRight - listLeft}px;display:flex;flex-wrap:wrap;gap:6px">${chips}</div>
  ${rows}
  <div class="abs glass col" style="left:${filterLeft}px;top:100px;right:30px;height:420px;padding:14px;gap:10px">
    <span class="strong">${s.filters}</span>
    <span class="tiny faint">${s.loaders}</span>
    <div class="row" style="gap:6px;flex-wrap:wrap"><span class="chip on">Fabric</span><span class="chip">Forge</span><span class="chip">NeoForge</span><span class="chip">Quilt</span></div>
    <span class="tiny faint">${s.version}</span>
    <div class="well row" style="height:32px;padding:0 10px;justify-content:space-between;font-size:12.5px">1.21.4<span class="faint">▾</span></div>
    <div class="col" style="gap:7px;margin-top:6px">${['Modrinth', 'CurseForge'].map((p, i) => `<div class="row small" style="gap:8px"><span style="width:16px;height:16px;border-radius:5px;${i === 0 ? 'background:var(--accent)' : 'box-shadow:inset 0 0 0 1px var(--border)'}"></span>${p}</div>`).join('')}</div>
  </div>`;
}

/** A front view of a blocky player, drawn from a small pixel map. */
function blockyFigure(px, shirt = ['#2fa58f', '#1f7a69']) {
  const colours = { h: '#3b2a1a', s: '#c79a74', e: '#2d4f8f', w: '#f2f2f2', m: '#8a5a42', t: shirt[0], d: shirt[1], b: '#2e4a8c', n: '#22366a', g: '#4a4a52', '.': 'transparent' };
  const map = [
    '....hhhhhhhh....',
    '....hhhhhhhh....',
    '....hsssssshh...',
    '....ssssssss....',
    '....sweswesss...',
    '....ssssssss....',
    '....ssmmmmss....',
    '....ssssssss....',
    'tttttttttttttttt',
    'tttttdtttttdtttt',
    'ssttttttttttttss',
    'ssttttttttttttss',
    'ssttdtttttttdtss',
    'sstttttttttttts.',
    'ss..bbbbbbbb..ss',
    '....bbbbbbbb....',
    '....bbbnnbbb....',
    '....bbbbbbbb....',
    '....bbb..bbb....',
    '....bbb..bbb....',
    '....ggg..ggg....',
  ];
  const cells = map
    .flatMap((line) => [...line].map((c) => `<div style="background:${colours[c]}"></div>`))
    .join('');
  return `<div style="display:grid;grid-template-columns:repeat(16,${px}px);grid-auto-rows:${px}px">${cells}</div>`;
}

export function skins(t, box) {
  const s = t.skins;
  const palette = ['#c79a74', '#3b2a1a', '#2fa58f', '#1f7a69', '#2e4a8c', '#f2f2f2', '#d6524f', '#e8c547', '#7b5bd6', '#4a4a52', '#8a5a42', '#99d6ea']
    .map((c, i) => `<div style="width:24px;height:24px;border-radius:6px;background:${c};${i === 2 ? 'box-shadow:0 0 0 2px #07090d,0 0 0 4px var(--accent)' : 'box-shadow:inset 0 0 0 1px #0004'}"></div>`)
    .join('');
  const tools = s.tools
    .map((tool, i) => `<div class="btn" style="width:38px;height:38px;${i === 0 ? 'background:var(--accent-soft);color:var(--accent);box-shadow:inset 0 0 0 1px var(--accent-line)' : ''}" title="${tool}">${icon(['pencil', 'eraser', 'fill', 'picker'][i], 'width:18px;height:18px')}</div>`)
    .join('');
  const shirts = [['#2fa58f', '#1f7a69'], ['#c24d5a', '#7e2e38'], ['#7b5bd6', '#4b368f'], ['#d08a3c', '#8d5522'], ['#3c86c8', '#265a8a'], ['#4a4a52', '#2c2c33']];
  const library = [0, 1, 2, 3, 4, 5]
    .map((i) => `<div class="surface col" style="padding:8px;gap:6px;align-items:center;${i === 0 ? 'box-shadow:inset 0 0 0 1px var(--accent-line)' : ''}">${blockyFigure(3, shirts[i])}<span class="tiny muted">Skin ${i + 1}</span></div>`)
    .join('');
  const libLeft = box.x + box.w + 16;
  return `
  ${header(s.title)}
  <div class="abs glass" style="${place(box)}">
    <div class="abs row" style="left:16px;top:14px;right:16px;justify-content:space-between"><span class="strong">${s.editor}</span><span class="chip">3D</span></div>
    <div class="abs col" style="left:14px;top:56px;gap:8px">${tools}</div>
    <div class="abs" style="left:70px;top:52px;right:20px;bottom:86px;border-radius:12px;background:radial-gradient(60% 50% at 50% 45%,rgb(95 220 176/.14),transparent 70%),var(--fill-1);box-shadow:inset 0 0 0 1px var(--separator)">
      <div class="abs" style="left:50%;top:50%;transform:translate(-50%,-50%) perspective(900px) rotateY(-18deg)">${blockyFigure(Math.floor((box.h - 170) / 21))}</div>
      <div class="abs" style="left:50%;bottom:16px;width:46%;height:14px;transform:translateX(-50%);border-radius:50%;background:rgb(0 0 0/.35);filter:blur(4px)"></div>
    </div>
    <div class="abs row" style="left:16px;right:16px;bottom:16px;height:56px;justify-content:space-between">
      <div class="col" style="gap:6px"><span class="tiny faint">${s.palette}</span><div class="row" style="gap:6px">${palette}</div></div>
      <div class="btn primary" style="height:36px;padding:0 16px;font-size:13px">${icon('check')}${s.wear}</div>
    </div>
  </div>
  <div class="abs col" style="left:${libLeft}px;top:${box.y}px;right:30px;gap:10px">
    <span class="strong small">${s.library}</span>
    <div style="display:grid;grid-template-columns:1fr 1fr;gap:8px">${library}</div>
  </div>`;
}

function blockyAvatar(x, bottom, scale, shirt, name, speaking) {
  return `<div class="abs col" style="left:${x}px;bottom:${bottom}px;align-items:center;gap:5px;transform:scale(${scale});transform-origin:bottom center">
    <span class="tiny" style="padding:2px 7px;border-radius:6px;background:rgb(0 0 0/.45);${speaking ? 'box-shadow:0 0 0 1.5px var(--accent)' : ''}">${name}</span>
    <div style="width:34px;height:34px;background:repeating-conic-gradient(#c79a74 0 25%,#b88a64 0 50%) 0 0/8.5px 8.5px;box-shadow:inset 0 9px 0 #3b2a1a"></div>
    <div style="width:46px;height:50px;background:${shirt};margin-top:-5px"></div>
    <div style="width:34px;height:44px;background:#2e4a8c;margin-top:-5px;box-shadow:inset -2px 0 0 #22366a"></div>
  </div>`;
}

export function social(t, box) {
  const s = t.social;
  const names = ['Steve_04', 'Alisher', 'Dasha_MC', 'Kirill'];
  const members = names
    .map((n, i) => `<div class="row surface" style="height:44px;padding:0 10px;gap:9px">${thumb(i, 'width:26px;height:26px;flex:none;border-radius:6px')}<span class="small strong" style="flex:1">${n}</span><span style="color:${i < 2 ? 'var(--accent)' : 'var(--text-3)'}">${icon('mic', 'width:15px;height:15px')}</span><span class="tiny" style="color:var(--accent)">${i === 3 ? '' : s.ready}</span></div>`)
    .join('');
  const stageW = box.w - 300;
  const friends = ['Nodira', 'Timur', 'Max_Play', 'Sardor', 'Lena']
    .map((n, i) => `<div class="surface row" style="height:40px;padding:0 10px;gap:8px;flex:1">${thumb(i + 4, 'width:22px;height:22px;border-radius:6px;flex:none')}<span class="small">${n}</span><span class="dot" style="margin-left:auto"></span></div>`)
    .join('');
  return `
  ${header(s.title)}
  <div class="abs glass" style="${place(box)}">
    <div class="abs row" style="left:16px;top:14px;right:16px;justify-content:space-between"><span class="strong">${s.lobby}</span>
      <span class="row small muted" style="gap:6px">${icon('mic', 'width:15px;height:15px;color:var(--accent)')}${s.voice}</span></div>
    <div class="abs art" style="left:16px;top:50px;width:${stageW}px;bottom:16px;background:linear-gradient(180deg,#15233d 0%,#1f3552 55%,#0c131d 100%)">
      <div class="abs" style="left:0;right:0;bottom:0;height:46%;clip-path:polygon(14% 0,86% 0,100% 100%,0 100%);
        background:repeating-linear-gradient(90deg,rgb(95 220 176/.16) 0 1px,transparent 1px 38px),repeating-linear-gradient(0deg,rgb(95 220 176/.16) 0 1px,transparent 1px 26px),linear-gradient(#1d4a30,#12301f)"></div>
      ${blockyAvatar(stageW * 0.14, 60, 1, '#2fa58f', names[0], true)}
      ${blockyAvatar(stageW * 0.36, 78, 0.86, '#c24d5a', names[1], true)}
      ${blockyAvatar(stageW * 0.56, 74, 0.9, '#7b5bd6', names[2], false)}
      ${blockyAvatar(stageW * 0.76, 56, 1.04, '#d08a3c', names[3], false)}
    </div>
    <div class="abs col" style="left:${stageW + 32}px;top:50px;right:16px;bottom:16px;gap:8px">
      ${members}
      <div class="btn" style="height:36px;font-size:13px">${icon('plus')}${s.invite}</div>
      <div class="btn primary" style="height:48px;font-size:16px;margin-top:auto;letter-spacing:0.02em">${playIcon(16)}${s.play}</div>
    </div>
  </div>
  <div class="abs col" style="left:${box.x}px;top:${box.y + box.h + 14}px;right:30px;gap:8px">
    <span class="small strong">${s.friends}</span>
    <div class="row" style="gap:8px">${friends}</div>
  </div>`;
}

export function music(t, box) {
  const s = t.music;
  const cx = box.x + box.w / 2;
  const card = { x: main.left, y: 100, w: main.right - main.left, h: 210 };
  const bars = [0.5, 0.72, 0.9, 0.66, 0.48, 0.58, 0.8, 0.62, 0.4, 0.52]
    .map((v) => `<div style="width:12px;height:${Math.round(v * 90)}px;border-radius:4px;background:linear-gradient(var(--accent),rgb(95 220 176/.25))"></div>`)
    .join('');
  const tracks = s.tracks
    .map((name, i) => `<div class="row" style="height:40px;padding:0 12px;gap:14px;border-radius:8px;${i === 0 ? 'background:var(--accent-soft);color:var(--accent)' : ''}">
      <span class="tiny faint" style="width:16px">${i + 1}</span>${thumb(i, 'width:26px;height:26px;border-radius:6px;flex:none')}
      <span class="small strong" style="flex:1">${name}</span><span class="small muted" style="width:160px">${s.artist}</span><span class="tiny faint">${['3:42', '4:05', '2:58', '3:31', '4:47', '3:12'][i]}</span></div>`)
    .join('');
  const controlsTop = box.y + box.h / 2;
  const small = (name, dx, size = 34) =>
    `<div class="abs btn" style="left:${cx + dx - size / 2}px;top:${controlsTop - size / 2}px;width:${size}px;height:${size}px;border-radius:50%;background:transparent;box-shadow:none;color:var(--text-2)">${icon(name, 'width:18px;height:18px')}</div>`;
  return `
  ${header(s.title)}
  <div class="abs glass" style="${place(card)}"></div>
  <div class="abs art" style="left:${card.x + 20}px;top:${card.y + 20}px;width:170px;height:170px;background:linear-gradient(135deg,#2b3f86,#7b5bd6 55%,#d6524f)">
    <div class="abs" style="left:22%;top:22%;width:56%;height:56%;border-radius:50%;background:radial-gradient(circle,#10141c 0 12%,#1b2030 13% 60%,#10141c 61%)"></div></div>
  <div class="abs col" style="left:${card.x + 210}px;top:${card.y + 24}px;gap:4px">
    <span class="tiny" style="color:var(--accent);letter-spacing:0.06em;text-transform:uppercase;font-weight:600">${s.nowPlaying}</span>
    <span style="font-size:24px;font-weight:680;letter-spacing:-0.02em">${s.track}</span>
    <span class="small muted">${s.artist}</span>
  </div>
  ${small('shuffle', -118)}${small('prev', -62)}
  <div class="abs btn primary" style="${place(box)}border-radius:50%">${playIcon(22)}</div>
  ${small('next', 62)}${small('repeat', 118)}
  <div class="abs row" style="left:${card.x + 210}px;top:${controlsTop + 42}px;width:${cx + 200 - card.x - 210}px;gap:10px">
    <span class="tiny faint">1:24</span><div style="flex:1;height:4px;border-radius:2px;background:linear-gradient(90deg,var(--accent) 0 38%,var(--fill-3) 38%)"></div><span class="tiny faint">3:42</span>
  </div>
  <div class="abs col" style="right:50px;top:${card.y + 22}px;gap:10px;align-items:flex-end">
    <span class="small strong">${s.equalizer}</span>
    <div class="row" style="gap:6px;align-items:flex-end;height:96px">${bars}</div>
  </div>
  <div class="abs col" style="left:${main.left}px;top:${card.y + card.h + 20}px;right:30px;gap:4px">
    <span class="strong" style="margin:0 0 6px 2px">${s.playlist}</span>${tracks}
  </div>`;
}

export function importScreen(t, box) {
  const s = t.import;
  const panel = { x: box.x - 24, y: 48, w: box.w + 48, h: 560 };
  const rowGap = 12;
  const rows = s.rows
    .map((text, i) => {
      const top = box.y + i * (box.h + rowGap);
      const style = i === 0 ? place(box) : `left:${box.x}px;top:${top}px;width:${box.w}px;height:${box.h}px;`;
      return `<div class="abs row" style="${style}padding:0 10px;gap:9px;border-radius:7px;font-size:12.5px;${i === 0 ? 'background:var(--accent-soft);box-shadow:inset 0 0 0 1px var(--accent-line)' : 'background:var(--fill-1)'}">
        <span style="width:14px;height:14px;border-radius:4px;flex:none;${i === 0 ? 'background:var(--accent);color:var(--on-accent)' : 'box-shadow:inset 0 0 0 1px var(--border)'}">${i === 0 ? icon('check', 'width:14px;height:14px;stroke-width:3') : ''}</span>
        <span class="${i === 0 ? 'strong' : 'muted'}">${text}</span>
        <span class="tiny faint" style="margin-left:auto">${i === 0 ? s.found : ''}</span></div>`;
    })
    .join('');
  const optionsTop = box.y + 4 * (box.h + rowGap) + 18;
  const options = s.options
    .map((o) => `<div class="row small" style="gap:9px;height:30px"><span style="width:16px;height:16px;border-radius:5px;background:var(--accent);color:var(--on-accent)">${icon('check', 'width:16px;height:16px;stroke-width:3')}</span>${o}</div>`)
    .join('');
  return `
  <div class="abs" style="left:218px;top:40px;right:30px;height:300px;filter:blur(3px);opacity:.5">${landscape('left:0;top:0;width:100%;height:100%;')}</div>
  <div class="abs" style="inset:0;background:rgb(4 6 10/.55)"></div>
  <div class="abs glass" style="${place(panel)}background:rgb(26 30 40/.9)"></div>
  <div class="abs row" style="left:${box.x}px;top:${panel.y + 18}px;width:${box.w}px;gap:10px">
    <span style="color:var(--accent)">${icon('import', 'width:20px;height:20px')}</span>
    <span style="font-size:19px;font-weight:660;letter-spacing:-0.015em">${s.title}</span>
  </div>
  ${rows}
  <div class="abs col" style="left:${box.x}px;top:${optionsTop}px;width:${box.w}px;gap:4px">${options}</div>
  <div class="abs well" style="left:${box.x}px;top:${optionsTop + 112}px;width:${box.w}px;height:150px;padding:12px">
    <div class="row small muted" style="gap:8px">${icon('folder', 'width:16px;height:16px')}C:\\Users\\Steve\\AppData\\Roaming\\.tlauncher</div>
    <div class="col tiny faint" style="gap:6px;margin-top:12px">${['Halvorn SkyBlock', 'Create: Steam', 'Vanilla 1.21', 'Cobblemon'].map((n) => `<div class="row" style="gap:8px">${icon('instances', 'width:13px;height:13px')}${n}</div>`).join('')}</div>
  </div>
  <div class="abs row" style="right:${1120 - panel.x - panel.w + 24}px;top:${panel.y + panel.h - 58}px;gap:10px">
    <div class="btn" style="height:36px;padding:0 16px;font-size:13px;background:transparent;box-shadow:none;color:var(--text-2)">${s.cancel}</div>
    <div class="btn primary" style="height:36px;padding:0 18px;font-size:13px">${icon('import')}${s.go}</div>
  </div>`;
}

export const screens = { home, instances, mods, skins, social, music, import: importScreen };
