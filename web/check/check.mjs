// The web build's browser test: Debian's Chromium, driven by playwright-core, in a phone-sized touch
// context, against the page as skyrung-timeservice --web serves it.
//
//   node check.mjs URL OUT_DIR DESKTOP_READY_PNG [NATIVE_PLAY_FRAME_MS]
//
// It loads the page and expects no console error, times the first frame, compares the ready screen with
// the desktop's offscreen picture of it, plays the first-run lesson and a whole run through touch events,
// checks the gift's time request went to the page's own origin, reloads and expects the progress kept,
// then goes offline and expects the page to start from its service worker. Screenshots land in OUT_DIR.
// Each step says what it waited for when it fails.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const [url, outDir, desktopReady, nativeFrameArg] = process.argv.slice(2);
if (!url || !outDir || !desktopReady) {
  console.error("usage: node check.mjs URL OUT_DIR DESKTOP_READY_PNG [NATIVE_PLAY_FRAME_MS]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const results = [];
let failed = 0;
function pass(name, detail = "") {
  results.push(`ok   ${name}${detail ? ": " + detail : ""}`);
  console.log(`web check: ok   ${name}${detail ? ": " + detail : ""}`);
}
function fail(name, detail) {
  failed += 1;
  results.push(`FAIL ${name}: ${detail}`);
  console.log(`web check: FAIL ${name}: ${detail}`);
}
function expect(name, condition, detail) {
  if (condition) pass(name, detail);
  else fail(name, detail);
  return condition;
}

// Chromium from PATH or $SKYRUNG_CHROMIUM: players' browsers live in many places.
function findChromium() {
  if (process.env.SKYRUNG_CHROMIUM) return process.env.SKYRUNG_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set SKYRUNG_CHROMIUM)");
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  // The machine's network is closed: Chromium's own background traffic would only fail.
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  locale: "en-US",
});
const page = await context.newPage();
const consoleErrors = [];
page.on("console", (m) => { if (m.type() === "error") consoleErrors.push(m.text()); });
page.on("pageerror", (e) => consoleErrors.push(String(e.message || e)));
const timeRequests = [];
// What the first load brings over the wire, compressed as the server sends it, the service worker's
// copy of the build included.
let downloaded = 0;
let countDownload = true;
context.on("requestfinished", async (request) => {
  if (!countDownload) return;
  try {
    const sizes = await request.sizes();
    downloaded += sizes.responseBodySize + sizes.responseHeadersSize;
  } catch {}
});
page.on("response", (r) => {
  if (r.url().includes("/api/json/utc/now")) timeRequests.push({ url: r.url(), status: r.status() });
});

const report = () => page.evaluate(() =>
  window.Module && Module._skyrung_report && Module.calledRun ? JSON.parse(UTF8ToString(Module._skyrung_report())) : null);

// Waits, in real time since the page runs on its own clock, until `test` holds for the report.
async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    last = await report().catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`waited ${seconds} s for ${what}; the last report: ${JSON.stringify(last)}`);
}

// Touches go through the browser's own touch events, as a finger's do, at canvas pixels of the 720 x 1280
// game (y down).
const cdp = await context.newCDPSession(page);
async function canvasPoint(x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (x / 720) * box.width, y: box.y + (y / 1280) * box.height };
}
async function touch(type, p) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }] });
}
async function tap(x = 360, y = 720) {
  const p = await canvasPoint(x, y);
  await touch("touchStart", p);
  await page.waitForTimeout(100);
  await touch("touchEnd", p);
}
async function hold(seconds, x = 360, y = 720) {
  const p = await canvasPoint(x, y);
  await touch("touchStart", p);
  await page.waitForTimeout(seconds * 1000);
  await touch("touchEnd", p);
}
// A swipe that a phone's finger makes: a press, a drag over a few frames, a release.
async function swipe(dx, dy) {
  const from = await canvasPoint(360, 720);
  await touch("touchStart", from);
  for (let i = 1; i <= 3; i += 1) {
    await page.waitForTimeout(40);
    await touch("touchMove", { x: from.x + (dx * i) / 3, y: from.y + (dy * i) / 3 });
  }
  await page.waitForTimeout(40);
  await touch("touchEnd", from);
}

// The canvas as the game drew it, compared with a PNG of the desktop's, in the page itself.
// `hud` is the HUD panel's inside in canvas pixels: the world behind it differs with each level's dice.
async function compareWithDesktop(pngPath, hud) {
  const png = fs.readFileSync(pngPath).toString("base64");
  return page.evaluate(async ({ png, hud }) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const game = document.getElementById("canvas");
    const w = game.width, h = game.height;
    const ref = new OffscreenCanvas(w, h).getContext("2d");
    ref.drawImage(img, 0, 0);
    const a = game.getContext("2d").getImageData(0, 0, w, h).data;
    const b = ref.getImageData(0, 0, w, h).data;
    let same = 0, hudSame = 0, hudPixels = 0;
    for (let i = 0; i < a.length; i += 4) {
      const close = Math.abs(a[i] - b[i]) <= 8 && Math.abs(a[i + 1] - b[i + 1]) <= 8 && Math.abs(a[i + 2] - b[i + 2]) <= 8;
      if (close) same += 1;
      const x = (i / 4) % w, y = Math.floor(i / 4 / w);
      if (x >= hud.x0 && x < hud.x1 && y >= hud.y0 && y < hud.y1) {
        hudPixels += 1;
        if (close) hudSame += 1;
      }
    }
    return { width: w, height: h, whole: same / (a.length / 4), hud: hudSame / hudPixels };
  }, { png, hud });
}

async function canvasShot(name) {
  const data = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
  fs.writeFileSync(path.join(outDir, name), Buffer.from(data.split(",")[1], "base64"));
}

try {
  // 1. The page loads, with no console error, and draws its first frame quickly.
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  const first = await waitFor("the first frame", (r) => r.frames > 0, 20);
  const firstFrameMs = await page.evaluate(() => Module.firstFrameAt);
  expect("first frame within 1 s of the navigation", firstFrameMs <= 1000,
         `${Math.round(firstFrameMs)} ms (${Date.now() - started} ms seen from outside)`);
  expect("the page starts in the game", first.scene === "Intro" || first.scene === "Game", first.scene);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1500);
  countDownload = false;
  expect("the whole download is at most 4 MB", downloaded > 0 && downloaded <= 4 * 1024 * 1024,
         `${(downloaded / 1024 / 1024).toFixed(2)} MB`);

  // 2. The ready screen, as the desktop draws it.
  await waitFor("the ready screen", (r) => r.scene === "Game" && r.game && r.game.state === "ReadyToGame", 10);
  await page.waitForTimeout(3000);
  await canvasShot("web-ready.png");
  await page.screenshot({ path: path.join(outDir, "web-ready-page.png") });
  const diff = await compareWithDesktop(desktopReady, { x0: 30, y0: 20, x1: 690, y1: 110 });
  expect("the canvas keeps the game's 720 x 1280", diff.width === 720 && diff.height === 1280, `${diff.width} x ${diff.height}`);
  expect("the HUD matches the desktop's picture", diff.hud >= 0.99, `${(diff.hud * 100).toFixed(1)} % of the HUD panel's pixels`);
  expect("the ready screen looks like the desktop's", diff.whole >= 0.8, `${(diff.whole * 100).toFixed(1)} % of all pixels`);
  const layout = await page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { w: c.width, h: c.height, scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
             touchAction: getComputedStyle(document.getElementById("canvas")).touchAction };
  });
  expect("the canvas fills the viewport's width, letterboxed, with no scrolling",
         Math.abs(layout.w - 390) < 1 && Math.abs(layout.h - 390 * 16 / 9) < 1 && layout.scrollW <= 390 && layout.scrollH <= 844 &&
         layout.touchAction === "none", JSON.stringify(layout));

  // 3. A touch starts the first run's lesson; a tap climbs to floor 2.
  await tap();
  await waitFor("the lesson's first step", (r) => r.tutorial && r.tutorial.step === "JumpTutorial", 5);
  pass("a touch starts the lesson");
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
  expect("audio runs after the first touch", audio === "running", audio);
  await page.waitForTimeout(1000);
  await tap();
  const climbed = await waitFor("floor 2", (r) => r.player && r.player.floor === 2, 5);
  expect("a tap climbs to floor 2", climbed.player.floor === 2, `floor ${climbed.player.floor}`);
  await canvasShot("web-tutorial.png");

  // The rest of the lesson, at the pace of the README's script: crouch under the missile, climb, hop for
  // the coins and back, drop, and touch to start the run.
  await page.waitForTimeout(1500);
  await hold(1.5);
  await page.waitForTimeout(2000);
  await tap();
  await waitFor("the side-move step", (r) => r.tutorial.step === "SideMoveTutorial" && r.player.floor === 3, 6);
  await page.waitForTimeout(500);
  await swipe(120, 0);
  await page.waitForTimeout(1000);
  await swipe(-120, 0);
  await page.waitForTimeout(1000);
  await swipe(-120, 0);
  await waitFor("the drop step", (r) => r.tutorial.step === "DownJumpTutorial", 6);
  await page.waitForTimeout(1000);
  await swipe(0, 120);
  await waitFor("the lesson's end", (r) => r.tutorial.step === "ReadyToTutorialEnd", 6);
  await page.waitForTimeout(1000);
  await tap();
  const playing = await waitFor("the run", (r) => r.game.state === "PlayingGame", 6);
  expect("the lesson ends in a run", playing.tutorial.played === true, JSON.stringify(playing.tutorial));
  // A hidden tab pauses the run with the game's own pause and draws nothing until it is back.
  const hide = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const beforeHiding = await report();
  if (beforeHiding.game.state === "PlayingGame") {
    await hide(true);
    const hiddenAt = await report();
    await page.waitForTimeout(1000);
    const stillHidden = await report();
    expect("a hidden tab pauses the run and stops drawing",
           hiddenAt.game.paused === true && stillHidden.frames === hiddenAt.frames,
           `paused ${hiddenAt.game.paused}, frames ${hiddenAt.frames} -> ${stillHidden.frames} over a hidden second`);
    await hide(false);
    await page.waitForTimeout(500);
    const shown = await report();
    expect("the tab back shows the paused run again", shown.frames > stillHidden.frames && shown.game.paused === true,
           `frames ${stillHidden.frames} -> ${shown.frames}, paused ${shown.game.paused}`);
    await canvasShot("web-paused.png");
    // The pause screen's own button resumes, through its count.
    await tap(360, 655);
    const resumed = await waitFor("the run to resume", (r) => r.game.paused === false, 8).catch(() => null);
    expect("the pause screen's button resumes the run", resumed !== null, resumed ? "playing again" : "still paused");
  } else {
    fail("a hidden tab pauses the run", `the run had ended before (${beforeHiding.game.state})`);
  }

  // A few seconds for the browser's compiler to settle, then eight seconds of play measured.
  await page.waitForTimeout(2000);
  await page.evaluate(() => Module._skyrung_clear_frame_costs());
  await page.waitForTimeout(8000);
  await canvasShot("web-play.png");
  const during = await report();
  const frame = during.frame_ms;
  const canvasCost = during.canvas_ms;
  const native = nativeFrameArg ? Number(nativeFrameArg) : NaN;
  if (Number.isFinite(native) && native > 0)
    expect("a frame of play costs at most twice its native cost", frame.median <= 2 * native,
           `median ${frame.median.toFixed(2)} ms, mean ${frame.mean.toFixed(2)}, p99 ${frame.p99.toFixed(2)} over ${frame.frames} frames; native median ${native.toFixed(2)} ms; ` +
           `handing ${canvasCost.frames} changed pictures to the canvas: median ${canvasCost.median.toFixed(2)} ms, p99 ${canvasCost.p99.toFixed(2)}`);
  else pass("a frame of play", `median ${frame.median.toFixed(2)} ms, mean ${frame.mean.toFixed(2)}, p99 ${frame.p99.toFixed(2)} over ${frame.frames} frames (no native figure to compare)`);

  // 4. The run ends; its save is carried to IndexedDB, and the gift's time came from the page's origin.
  const over = await waitFor("the game over", (r) => r.game.state === "GameOver", 60);
  await page.waitForTimeout(2000);
  await canvasShot("web-gameover.png");
  const saved = await waitFor("the save's sync", (r) => !r.storage.pending && r.storage.ok, 10);
  expect("the run is counted and its coins kept", saved.game.play_count === 1 && saved.game.coins >= 100,
         `play_count ${saved.game.play_count}, coins ${saved.game.coins}, best ${saved.game.best}`);
  const origin = new URL(url).origin;
  expect("the gift asked the time of the page's own origin",
         timeRequests.length > 0 && timeRequests.every((t) => t.url.startsWith(origin + "/") && t.status === 200),
         JSON.stringify(timeRequests));

  // The first gift is due at once: its button on the game-over panel pays it, checked against the time.
  await tap(360, 885);
  const paid = await waitFor("the gift's coins", (r) => r.game.coins > saved.game.coins, 10);
  await page.waitForTimeout(1500);
  await canvasShot("web-gift.png");
  pass("the gift is paid", `${saved.game.coins} -> ${paid.game.coins} coins, ${timeRequests.length} time requests`);
  const afterGift = await waitFor("the gift's save", (r) => !r.storage.pending && r.storage.ok, 10);
  saved.game.coins = afterGift.game.coins;

  // The browser's back gesture is the back key: after a run it goes back to the ready screen (a popup
  // still open takes the first one). The page stays where it is.
  let readyAgain = null;
  for (let i = 0; i < 3 && !readyAgain; i += 1) {
    await page.goBack();
    readyAgain = await waitFor("the ready screen after the back gesture", (r) => r.game.state === "ReadyToGame", 3)
      .catch(() => null);
  }
  expect("the back gesture is the back key", readyAgain !== null && page.url().startsWith(url),
         readyAgain ? `ready again at ${page.url()}` : "still not on the ready screen");

  // 5. A reload keeps the progress.
  await page.reload({ waitUntil: "load" });
  const back = await waitFor("the ready screen after the reload", (r) => r.game && r.game.state === "ReadyToGame", 20);
  expect("a reload keeps the coins, the run and the lesson",
         back.game.coins === saved.game.coins && back.game.play_count === 1 && back.game.best === saved.game.best &&
         back.tutorial.played === true,
         `coins ${back.game.coins}, play_count ${back.game.play_count}, best ${back.game.best}, lesson played ${back.tutorial.played}`);

  // 6. A closed tab keeps it too: a new page of the same browser profile.
  await page.close();
  const again = await context.newPage();
  again.on("console", (m) => { if (m.type() === "error") consoleErrors.push(m.text()); });
  again.on("pageerror", (e) => consoleErrors.push(String(e.message || e)));
  const reportOf = (p) => p.evaluate(() =>
    window.Module && Module._skyrung_report && Module.calledRun ? JSON.parse(UTF8ToString(Module._skyrung_report())) : null);
  await again.goto(url, { waitUntil: "load" });
  let reopened = null;
  for (let i = 0; i < 200 && !(reopened && reopened.game && reopened.game.state === "ReadyToGame"); i += 1) {
    await again.waitForTimeout(100);
    reopened = await reportOf(again).catch(() => null);
  }
  expect("a closed tab keeps the progress", reopened && reopened.game && reopened.game.coins === saved.game.coins &&
         reopened.game.play_count === 1, JSON.stringify(reopened && reopened.game));

  // 7. Offline, the page starts from its service worker.
  await again.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await again.reload({ waitUntil: "load" });
  let offline = null;
  for (let i = 0; i < 200 && !(offline && offline.frames > 0); i += 1) {
    await again.waitForTimeout(100);
    offline = await reportOf(again).catch(() => null);
  }
  expect("offline, the page starts from its service worker", offline && offline.frames > 0,
         JSON.stringify(offline && { scene: offline.scene, frames: offline.frames }));
  await context.setOffline(false);
} catch (e) {
  fail("the browser run", e.message);
  await page.screenshot({ path: path.join(outDir, "web-failure.png") }).catch(() => {});
}

expect("no console error", consoleErrors.length === 0, consoleErrors.slice(0, 5).join(" | ") || "none");
await browser.close();
const passed = results.length - failed;
fs.writeFileSync(path.join(outDir, "web-check.txt"), results.join("\n") + "\n");
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
