// The browser of the web terminal's tests: headless Chromium driven through
// puppeteer-core, told what to do one command a line on standard input,
// answering one line (or the screen's rows) on standard output.
//   open URL          loads the page            -> "ok"
//   wait TEXT         until a row of the screen holds TEXT (20 s) -> "ok" or "timeout"
//   type TEXT         types TEXT on the keyboard -> "ok"
//   press KEY         presses a key (Enter, Backspace, F1, ArrowUp, ...) -> "ok"
//   rows              the screen's 25 rows, trailing blanks cut -> "row TEXT" x 25, "end"
//   cell ROW COL      a character and its colours -> "cell CHAR FG BG BOLD" (FG, BG: palette
//                     numbers, or "default")
//   status            the page's line under the screen -> "status TEXT"
//   screenshot PATH   the page as a PNG -> "ok"
//   close             closes the page -> "ok"
// Chromium is VEL_CHROMIUM, or chromium on PATH; each run has a profile of
// its own in a fresh directory, removed at the end.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const readline = require("readline");
const puppeteer = require("puppeteer-core");

function chromiumPath() {
  if (process.env.VEL_CHROMIUM) return process.env.VEL_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {}
    }
  }
  throw new Error("no chromium on PATH (Debian: chromium; scripts/install-deps.sh installs it), nor VEL_CHROMIUM");
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, pipe: true });
  let page = null;
  const say = (line) => process.stdout.write(line + "\n");
  const screenRows = () =>
    page.evaluate(() => {
      const buffer = terminal.buffer.active;
      const rows = [];
      for (let y = 0; y < terminal.rows; ++y) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
      return rows;
    });
  const lines = readline.createInterface({ input: process.stdin });
  try {
    for await (const line of lines) {
      const space = line.indexOf(" ");
      const command = space < 0 ? line : line.slice(0, space);
      const arg = space < 0 ? "" : line.slice(space + 1);
      if (command === "open") {
        page = await browser.newPage();
        await page.setViewport({ width: 860, height: 600 });
        await page.goto(arg, { waitUntil: "load" });
        say("ok");
      } else if (command === "wait") {
        const until = Date.now() + 20000;
        let found = false;
        while (!found && Date.now() < until) {
          found = (await screenRows()).some((row) => row.includes(arg));
          if (!found) await new Promise((resolve) => setTimeout(resolve, 50));
        }
        say(found ? "ok" : "timeout");
      } else if (command === "type") {
        await page.keyboard.type(arg);
        say("ok");
      } else if (command === "press") {
        await page.keyboard.press(arg);
        say("ok");
      } else if (command === "rows") {
        for (const row of await screenRows()) say("row " + row);
        say("end");
      } else if (command === "cell") {
        const [row, col] = arg.split(" ").map(Number);
        const cell = await page.evaluate((y, x) => {
          const buffer = terminal.buffer.active;
          const c = buffer.getLine(buffer.viewportY + y).getCell(x);
          const colour = (palette, value) => (palette ? String(value) : "default");
          return [c.getChars(), colour(c.isFgPalette(), c.getFgColor()), colour(c.isBgPalette(), c.getBgColor()),
                  c.isBold() ? "bold" : "normal"].join(" ");
        }, row, col);
        say("cell " + cell);
      } else if (command === "status") {
        say("status " + (await page.$eval("#status", (e) => e.textContent)));
      } else if (command === "screenshot") {
        await page.screenshot({ path: arg });
        say("ok");
      } else if (command === "close") {
        await page.close();
        page = null;
        say("ok");
      } else {
        say("unknown command " + command);
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  process.stderr.write("browser_driver: " + (error && error.stack ? error.stack : error) + "\n");
  process.exit(1);
});
