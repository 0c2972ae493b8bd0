// The browser build in headless Chromium, on a phone-sized touch screen: the page loads and
// draws, the first run's guided purchase is played by touch taps (the hand, then the quick-build
// panel), the state hook shows it, a reload keeps it (the save went to IndexedDB) and opens the
// full game, whose camera follows one and two fingers, the game starts again with the network
// gone (the service worker's copy), and a screenshot of the page is kept.
//
// usage: node tests/web/BrowserTest.mjs BUILD_WEB_DIR OUT_DIR
import { spawn } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import os from "node:os";
import { createRequire } from "node:module";
import path from "node:path";
import { gzipSync } from "node:zlib";

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = require(path.join(here, "../../tools/web/node_modules/playwright-core"));

const [webDir, outDir] = process.argv.slice(2);
const chromiumPath = "/usr/bin/chromium";
const phone = { width: 390, height: 844 };
const ratio = 2;
let passed = 0;
let failed = 0;

function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
}

function filesUnder(dir) {
  return readdirSync(dir).flatMap((name) => {
    const p = path.join(dir, name);
    return statSync(p).isDirectory() ? filesUnder(p) : [p];
  });
}

// The page's own server, as `make serve-web` runs it, on a port the system picks.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
                         { stdio: ["ignore", "pipe", "pipe"] });
    server.stdout.on("data", (chunk) => {
      const m = /port (\d+)/.exec(chunk.toString());
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    if (process.env.DY_WEB_DEBUG) server.stderr.on("data", (c) => process.stdout.write("server: " + c));
    server.on("exit", (code) => reject(new Error(`the server stopped (${code})`)));
    setTimeout(() => reject(new Error("the server did not start")), 10000);
  });
}

function nodeAt(state, suffix) {
  for (const scene of state.scenes || []) {
    for (const node of scene.nodes) {
      if (node.activeInHierarchy && (node.path === suffix || node.path.endsWith("/" + suffix))) return node;
    }
  }
  return null;
}

function component(state, type) {
  for (const scene of state.scenes || []) {
    for (const node of scene.nodes) {
      for (const c of node.components) if (c.type === type) return c;
    }
  }
  return null;
}

const state = (page) => page.evaluate(() => window.driftyard.state());

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.driftyard && window.driftyard.firstFrameMs(), null, { timeout: 60000 });
  return page.evaluate(() => window.driftyard.firstFrameMs());
}

async function waitForMain(page) {
  await page.waitForFunction(() => {
    const s = window.driftyard.state();
    return s && s.scene === "Main" && s.time > 2.5;
  }, null, { timeout: 60000, polling: 250 });
}

// A finger's tap on the node's place on screen (the dump gives drawable pixels from the bottom-left).
async function tap(page, suffix) {
  const node = nodeAt(await state(page), suffix);
  if (!node || !node.screen) throw new Error(`no active node ${suffix} on screen`);
  const [x, y] = node.screen;
  await page.touchscreen.tap(x / ratio, phone.height - y / ratio);
}

const audioState = (page) => page.evaluate(() => {
  if (typeof AL === "undefined" || !AL.contexts) return "none";
  const ids = Object.keys(AL.contexts);
  return ids.length ? AL.contexts[ids[0]].audioCtx.state : "none";
});

const roundBoxLevel = (s) => {
  const station = component(s, "BuildingsManager");
  const row = station && station.buildItems.find((r) => r.id === "RoundBox_1");
  return row ? row.curLevel : undefined;
};

async function main() {
  if (!existsSync(path.join(webDir, "index.html"))) throw new Error(`no page in ${webDir}: run make web`);
  mkdirSync(outDir, { recursive: true });
  const bytes = filesUnder(webDir).reduce((n, f) => n + statSync(f).size, 0);
  const gzipped = filesUnder(webDir).reduce((n, f) => n + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  console.log(`page: ${(bytes / 1048576).toFixed(2)} MB, ${(gzipped / 1048576).toFixed(2)} MB compressed (gzip -9)`);
  check("the whole page is under 4 MB compressed", gzipped < 4 * 1048576, `${gzipped} bytes`);

  // A copy is served, so that a second build can be put in its place.
  const served = mkdtempSync(path.join(os.tmpdir(), "driftyard-web-"));
  cpSync(webDir, served, { recursive: true });
  const { server, url } = await serve(served);
  const browser = await chromium.launch({ executablePath: chromiumPath });
  try {
    const context = await browser.newContext({ viewport: phone, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("console", (m) => { if (m.text().startsWith("driftyard")) console.log("page: " + m.text()); });

    const first = await waitForFirstFrame(await page.goto(url).then(() => page));
    console.log(`first frame ${first.toFixed(0)} ms after the page started loading`);
    await waitForMain(page);
    let s = await state(page);
    check("the game runs its main scene at the page's size", s.scene === "Main" && s.screen[0] === phone.width * ratio &&
          s.screen[1] === phone.height * ratio, JSON.stringify(s.screen));
    // One finger orbits, two pinch: touch points as a phone's browser sends them.
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    async function gesture(from, to, steps = 12) {
      await touch("touchStart", from);
      for (let k = 1; k <= steps; k++) {
        await touch("touchMove", from.map(([x, y], i) => [x + (to[i][0] - x) * k / steps, y + (to[i][1] - y) * k / steps]));
        await page.waitForTimeout(35);
      }
      await touch("touchEnd", []);
      await page.waitForTimeout(300);
    }
    const camera = (st) => component(st, "GameManager");
    const orbit = (y) => gesture([[150, y]], [[300, y]]);
    const pinch = () => gesture([[170, 450], [220, 450]], [[60, 450], [330, 450]]);

    // A first run: the tutorial's hand, no interface, and a camera that stays where it is.
    const guide = (st) => component(st, "NoviceGuidanceManager");
    check("a first run starts the tutorial", guide(s) && guide(s).handShown && !nodeAt(s, "Canvas/BottomBtn"),
          JSON.stringify(guide(s)));
    const held = camera(s);
    await orbit(380);
    check("the tutorial holds the camera", camera(await state(page)).offs[1] === held.offs[1],
          `yaw ${held.offs[1]} -> ${camera(await state(page)).offs[1]}`);

    // Headless Chromium lets sound start without a gesture; a phone's browser holds it
    // suspended until one, as this does.
    await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
    const before = await audioState(page);

    await tap(page, "NoviceGuidanceManager/HandTip/Button");
    await page.waitForTimeout(1000);
    check("sound starts with the first touch", before !== "running" && (await audioState(page)) === "running",
          `${before} -> ${await audioState(page)}`);
    const flushes = await page.evaluate(() => window.driftyard.flushes());
    await tap(page, "Canvas/FastBuild/Item/BuildBtn");
    await page.waitForTimeout(500);
    s = await state(page);
    check("the guided purchase by taps: the wallet paid 350", s.localData.money === 150, `money ${s.localData.money}`);
    check("the bought building is at level 1", roundBoxLevel(s) === 1, `level ${roundBoxLevel(s)}`);
    await page.waitForFunction((n) => window.driftyard.flushes() > n, flushes, { timeout: 10000 });
    check("the purchase was copied to IndexedDB", true);

    await page.reload();
    await waitForFirstFrame(page);
    await waitForMain(page);
    s = await state(page);
    check("a reload continues the save", roundBoxLevel(s) === 1 && s.localData.money >= 150,
          `level ${roundBoxLevel(s)}, money ${s.localData.money}`);
    check("after the guided purchase a reload opens the full game", !!nodeAt(s, "Canvas/BottomBtn"));
    // The day's sign-in page opens with it and holds the camera until the day is claimed.
    const signIn = (st) => component(st, "MenuManager").pages.signInPage.open;
    const money = s.localData.money;
    check("the day's sign-in page opens", signIn(s));
    await tap(page, "Canvas/SignInPage/Content/List/Day1/SignIn");
    await page.waitForTimeout(1500);
    s = await state(page);
    check("the day claimed by a tap pays 500 and closes the page", !signIn(s) && s.localData.money === money + 500,
          `open ${signIn(s)}, money ${money} -> ${s.localData.money}`);
    const start = camera(s);
    await orbit(380);
    const orbited = camera(await state(page));
    check("one finger orbits the camera", Math.abs(orbited.offs[1] - start.offs[1]) > 1,
          `yaw ${start.offs[1]} -> ${orbited.offs[1]}`);
    await pinch();
    const pinched = camera(await state(page));
    check("two fingers apart zoom in", pinched.fieldOfView < orbited.fieldOfView - 1,
          `field of view ${orbited.fieldOfView} -> ${pinched.fieldOfView}`);

    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    // A new build on the server: the cached one still starts and fetches the new one beside it;
    // the next load runs the new build and the old cache is gone.
    const html = readFileSync(path.join(served, "index.html"), "utf8");
    writeFileSync(path.join(served, "index.html"), html.replace("<head>", '<head>\n<meta name="dy-build" content="next">'));
    const sw = readFileSync(path.join(served, "sw.js"), "utf8");
    writeFileSync(path.join(served, "sw.js"), sw.replace(/driftyard-[0-9a-f]+/, "driftyard-next"));
    // The server answers "not modified" by whole seconds: the new files are dated later.
    const later = new Date(Date.now() + 5000);
    for (const f of ["index.html", "sw.js"]) utimesSync(path.join(served, f), later, later);
    await page.reload();
    const deadline = Date.now() + 30000;
    let cached = [];
    while (!(cached.length === 1 && cached[0] === "driftyard-next") && Date.now() < deadline) {
      await page.waitForTimeout(1000);
      // As each start of the page does: ask for a newer build.
      cached = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update())
        .then(() => caches.keys())).catch(() => []);
    }
    await page.reload();
    await waitForFirstFrame(page);
    await waitForMain(page);
    const renewed = await page.evaluate(() => !!document.querySelector('meta[name="dy-build"]'));
    const caches = await page.evaluate(() => caches.keys());
    check("a new build replaces the cached one", renewed && caches.length === 1 && caches[0] === "driftyard-next",
          `new page ${renewed}, caches ${caches.join(",")}`);
    await context.setOffline(true);
    await page.reload();
    await waitForFirstFrame(page);
    await waitForMain(page);
    s = await state(page);
    check("with no network the cached (new) build starts and keeps the save", roundBoxLevel(s) === 1,
          `level ${roundBoxLevel(s)}`);
    await page.screenshot({ path: path.join(outDir, "phone.png") });

    const exported = await page.evaluate(() => Array.from(window.driftyard.exportSave() || []));
    const header = Buffer.from(exported.slice(0, 15)).toString("latin1");
    check("the save exports as a database file", header === "SQLite format 3", `${exported.length} bytes`);
    // A file that is no save is refused at the next start, and the save stays.
    await page.evaluate(() => window.driftyard.importSave(new TextEncoder().encode("not a save at all")));
    await page.waitForEvent("load");
    await waitForFirstFrame(page);
    await waitForMain(page);
    s = await state(page);
    check("an import that is no save is refused and the save stays", roundBoxLevel(s) === 1, `level ${roundBoxLevel(s)}`);
    console.log(`screenshot: ${path.join(outDir, "phone.png")}`);

    check("no script errors on the page", errors.length === 0, errors.join("; "));
  } finally {
    await browser.close();
    server.kill();
    rmSync(served, { recursive: true, force: true });
  }
}

main().catch((e) => {
  failed++;
  console.log(`FAIL ${e.message}`);
}).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
});
