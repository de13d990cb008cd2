// The page's viewer: the structure embedded in the page drawn as the programs draw it, pixel by
// pixel into the canvas, and turned, scaled, moved and inspected with the mouse, the keys and the
// address. The arithmetic is the programs' own: angles, scale and shifts are 32-bit floats
// (Math.fround), the projection and the window's map are worked out in double precision, and
// lines are rasterised with the same steps, so that the picture at a view is the programs'.
(function () {
  "use strict";

  var data = JSON.parse(document.getElementById("structure-data").textContent);
  var f32 = Math.fround;
  var DEG = 0.017453292519943295;
  var ASPECT = f32(1.4);
  var LARGEST_SCALE = f32(3.4028234663852886e38 / 4);
  var SCALE_STEP = Math.pow(2, 0.25);
  var PICK_REACH = 6;
  var AREA_LEFT = 10;
  var AREA_TOP = 10;
  var AREA_RIGHT = 530;
  var FRAME_BOTTOM = data.frameBottom;
  var AREA_WIDTH = AREA_RIGHT - AREA_LEFT + 1;
  var AREA_HEIGHT = FRAME_BOTTOM - AREA_TOP + 1;
  var LABEL_COLOUR = 15;
  var LISTING_HEADER = "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD   ";

  // The 16 screen colours, levels 0..63 as 8-bit values, packed for a little-endian RGBA buffer.
  var LEVELS = [[0, 0, 0], [0, 0, 42], [0, 42, 0], [0, 42, 42], [42, 0, 0], [42, 0, 42],
    [42, 21, 0], [42, 42, 42], [21, 21, 21], [21, 21, 63], [21, 63, 21], [21, 63, 63],
    [63, 21, 21], [63, 21, 63], [63, 63, 21], [63, 63, 63]];
  function eight_bit(level) { return level >= 63 ? 255 : Math.floor((level * 255 + 31) / 63); }
  var PALETTE = new Uint32Array(16);
  (function () {
    var bytes = new Uint8Array(PALETTE.buffer);
    for (var c = 0; c < 16; ++c) {
      bytes[4 * c] = eight_bit(LEVELS[c][0]);
      bytes[4 * c + 1] = eight_bit(LEVELS[c][1]);
      bytes[4 * c + 2] = eight_bit(LEVELS[c][2]);
      bytes[4 * c + 3] = 255;
    }
  })();

  var wires = data.wires;
  var wireCount = wires.length / 9;
  var mirror = data.mirror;
  var patches = data.patches || [];
  var colouring = data.colouring;
  var findings = data.findings || [];

  var view = {
    phi: f32(data.view.phi), theta: f32(data.view.theta), scale: f32(data.view.scale),
    cornerX: f32(data.view.cornerX), cornerY: f32(data.view.cornerY),
    shiftX: f32(data.view.shiftX), shiftY: f32(data.view.shiftY),
    colours: data.view.colours.slice()  // background, wire, highlight, X, Y, Z axis
  };
  var selected = Math.min(Math.max(data.selected, 1), Math.max(wireCount, 1));
  var otherWire = 0;
  // A picture made for a document shows no wire as selected until one is chosen.
  var showsSelection = data.showsSelection !== false;
  var tags = !!data.tags;
  var wireNumbers = !!data.wireNumbers;
  var axisCycle = { step: data.axisCycle[0], phi: f32(data.axisCycle[1]), theta: f32(data.axisCycle[2]) };
  // After a fit (F, or a picture fitted from the start) the view turns about the structure's
  // middle and V fits each view along an axis; 0 ends that.
  var turnsAboutMiddle = !!data.turnsAboutMiddle;

  // --- Numbers as the templates write them --------------------------------------------------

  // A number right-aligned in `width` positions with `decimals` decimals, rounded half away from
  // zero on its exact value; one too wide is written whole with "%" in front. The values are
  // 32-bit floats, whose products with 10^4 are exact in double precision.
  function template_text(value, width, decimals, point) {
    if (!isFinite(value)) return "%" + (isNaN(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
    var t = Math.abs(value) * Math.pow(10, decimals);
    var digits;
    if (t < 9007199254740992) {
      var whole = Math.floor(t);
      digits = String(t - whole >= 0.5 ? whole + 1 : whole);
    } else {
      digits = BigInt(t).toString();
    }
    while (digits.length < decimals + 1) digits = "0" + digits;
    var zero = /^0+$/.test(digits);
    var negative = (value < 0 || Object.is(value, -0)) && !zero;
    var cut = digits.length - decimals;
    var text = (negative ? "-" : "") + digits.slice(0, cut) + (point ? "." + digits.slice(cut) : "");
    if (text.length > width && point) {
      var at = negative ? 1 : 0;
      if (text.length - 1 <= width && text.substr(at, 2) === "0.") text = text.slice(0, at) + text.slice(at + 1);
    }
    if (text.length > width) return "%" + text;
    while (text.length < width) text = " " + text;
    return text;
  }

  function wire_value(i, column) { return wires[9 * (i - 1) + column]; }

  // CARD TAG SEGS X1 Y1 Z1 X2 Y2 Z2 RAD as the data line under the picture lists them.
  function data_line(i) {
    if (i < 1 || i > wireCount) return "";
    var line = template_text(i, 4, 0, false);
    line += " " + template_text(wire_value(i, 0), 3, 0, false);
    line += " " + template_text(wire_value(i, 1), 3, 0, false);
    for (var c = 2; c < 9; ++c) line += " " + template_text(wire_value(i, c), 8, 4, true);
    return line;
  }

  // --- The view -----------------------------------------------------------------------------

  function projection(phi, theta) {
    var a = phi * DEG;
    var b = theta * DEG;
    return { sa: Math.sin(a), ca: Math.cos(a), sb: Math.sin(b), cb: Math.cos(b) };
  }
  function project_x(p, x, y) { return f32(-x * p.sa + y * p.ca); }
  function project_y(p, x, y, z) { return f32(z * p.sb - x * p.cb * p.ca - y * p.cb * p.sa); }

  function world_window(v) {
    var left = f32(v.cornerX + v.shiftX);
    var bottom = f32(v.cornerY + v.shiftY);
    return { x1: left, y1: bottom, x2: f32(left + f32(ASPECT * v.scale)), y2: f32(bottom + v.scale) };
  }

  function usable_scale(s) { return s > 0 && s <= LARGEST_SCALE; }

  function set_scale(v, s) {
    v.scale = s;
    v.cornerX = f32(-s / 2);
    v.cornerY = f32(-s / 2);
  }

  // World coordinates to screen pixels (not rounded): x = left on column 10, the right edge on
  // column 530, y = bottom on the frame bottom and the top on row 10.
  function pixel_map(w) {
    return {
      xs: (AREA_RIGHT - AREA_LEFT) / (w.x2 - w.x1), x1: w.x1,
      ys: (AREA_TOP - FRAME_BOTTOM) / (w.y2 - w.y1), y1: w.y1
    };
  }

  // --- Drawing ------------------------------------------------------------------------------

  var canvas = document.getElementById("picture");
  var context = canvas.getContext("2d");
  var zoom = 1;      // CSS pixels per screen pixel
  var density = 1;   // canvas pixels per screen pixel
  var image = null;
  var pixels = null;
  var bufferWidth = 0;
  var bufferHeight = 0;

  function size_canvas() {
    var room = document.documentElement.clientWidth - 40;
    var panel = document.getElementById("panel");
    if (panel && panel.offsetWidth) room -= panel.offsetWidth + 20;
    var across = Math.floor(room / AREA_WIDTH);
    var down = Math.floor((window.innerHeight - 60) / AREA_HEIGHT);
    zoom = Math.max(1, Math.min(across, down));
    density = Math.max(1, Math.round(zoom * (window.devicePixelRatio || 1)));
    bufferWidth = AREA_WIDTH * density;
    bufferHeight = AREA_HEIGHT * density;
    canvas.width = bufferWidth;
    canvas.height = bufferHeight;
    canvas.style.width = AREA_WIDTH * zoom + "px";
    canvas.style.height = AREA_HEIGHT * zoom + "px";
    image = context.createImageData(bufferWidth, bufferHeight);
    pixels = new Uint32Array(image.data.buffer);
  }

  // A screen pixel coordinate to the canvas: the centre of screen pixel n is the centre of its
  // block of density x density canvas pixels.
  function to_canvas(p, first) { return (p - first) * density + (density - 1) / 2; }

  // The end pixels of a line between two world points, as the canvas at `scale` canvas pixels
  // per screen pixel draws it, or null when none of it shows: ends that round onto the area are
  // taken as they are, others cut where the line leaves the area.
  function line_ends(m, scale, x1, y1, x2, y2, out) {
    if (!isFinite(x1) || !isFinite(y1) || !isFinite(x2) || !isFinite(y2)) return false;
    var last_x = AREA_WIDTH * scale - 1;
    var last_y = AREA_HEIGHT * scale - 1;
    var half = (scale - 1) / 2;
    var px1 = (AREA_LEFT + (x1 - m.x1) * m.xs - AREA_LEFT) * scale + half;
    var py1 = (FRAME_BOTTOM + (y1 - m.y1) * m.ys - AREA_TOP) * scale + half;
    var px2 = (AREA_LEFT + (x2 - m.x1) * m.xs - AREA_LEFT) * scale + half;
    var py2 = (FRAME_BOTTOM + (y2 - m.y1) * m.ys - AREA_TOP) * scale + half;
    var low = -0.5;
    var inside = function (p, last) { return p >= low && p < last + 0.5; };
    if (inside(px1, last_x) && inside(py1, last_y) && inside(px2, last_x) && inside(py2, last_y)) {
      out[0] = Math.floor(px1 + 0.5);
      out[1] = Math.floor(py1 + 0.5);
      out[2] = Math.floor(px2 + 0.5);
      out[3] = Math.floor(py2 + 0.5);
      return true;
    }
    if (!isFinite(px1) || !isFinite(py1) || !isFinite(px2) || !isFinite(py2)) return false;
    var dx = px2 - px1;
    var dy = py2 - py1;
    var p = [-dx, dx, -dy, dy];
    var q = [px1 - low, last_x + 0.5 - px1, py1 - low, last_y + 0.5 - py1];
    var t0 = 0;
    var t1 = 1;
    for (var k = 0; k < 4; ++k) {
      if (p[k] === 0) {
        if (q[k] < 0) return false;
        continue;
      }
      var r = q[k] / p[k];
      if (p[k] < 0) {
        if (r > t1) return false;
        if (r > t0) t0 = r;
      } else {
        if (r < t0) return false;
        if (r < t1) t1 = r;
      }
    }
    if (t0 > t1) return false;
    var hold = function (v, last) { return Math.floor(Math.min(Math.max(v, 0), last) + 0.5); };
    out[0] = hold(px1 + t0 * dx, last_x);
    out[1] = hold(py1 + t0 * dy, last_y);
    out[2] = hold(px1 + t1 * dx, last_x);
    out[3] = hold(py1 + t1 * dy, last_y);
    return true;
  }

  // Along the longer axis one pixel a step, across it the pixel nearest the ideal line, in 32.32
  // fixed point (exact in doubles at these sizes).
  var UNIT = 4294967296;
  function rasterise(x0, y0, x1, y1, colour) {
    var adx = Math.abs(x1 - x0);
    var ady = Math.abs(y1 - y0);
    var xMajor = adx >= ady;
    if ((xMajor ? x1 - x0 : y1 - y0) < 0) {
      var t = x0; x0 = x1; x1 = t;
      t = y0; y0 = y1; y1 = t;
    }
    var major = xMajor ? adx : ady;
    var minorDelta = xMajor ? y1 - y0 : x1 - x0;
    var slope = major === 0 ? 0 : Math.trunc(minorDelta * UNIT / major);
    var minor0 = (xMajor ? y0 : x0) * UNIT + UNIT / 2;
    var i, across;
    if (xMajor) {
      for (i = 0; i <= major; ++i) {
        across = Math.floor((minor0 + i * slope) / UNIT);
        pixels[across * bufferWidth + x0 + i] = colour;
      }
    } else {
      for (i = 0; i <= major; ++i) {
        across = Math.floor((minor0 + i * slope) / UNIT);
        pixels[(y0 + i) * bufferWidth + across] = colour;
      }
    }
  }

  var ends = [0, 0, 0, 0];
  function draw_world_line(m, x1, y1, x2, y2, colour) {
    if (line_ends(m, density, x1, y1, x2, y2, ends)) {
      rasterise(ends[0], ends[1], ends[2], ends[3], PALETTE[colour & 15]);
    }
  }

  function draw_wire(m, p, i, colour) {
    var at = 9 * (i - 1);
    var x1 = mirror ? -wires[at + 2] : wires[at + 2];
    var x2 = mirror ? -wires[at + 5] : wires[at + 5];
    draw_world_line(m, project_x(p, x1, wires[at + 3]), project_y(p, x1, wires[at + 3], wires[at + 4]),
      project_x(p, x2, wires[at + 6]), project_y(p, x2, wires[at + 6], wires[at + 7]), colour);
  }

  // The corners of patch n in turn round its square (+t1 +t2, -t1 +t2, -t1 -t2, +t1 -t2), as
  // drawn; null for a patch of no area.
  var CORNERS = [[1, 1], [-1, 1], [-1, -1], [1, -1]];
  function patch_corners(n) {
    var at = 10 * n;
    var area = patches[at + 9];
    if (!(area > 0) || !isFinite(area)) return null;
    var sign = mirror ? -1 : 1;
    var half = Math.sqrt(area) / 2;
    var corners = [];
    for (var k = 0; k < 4; ++k) {
      var a = CORNERS[k][0] * half;
      var b = CORNERS[k][1] * half;
      corners.push([f32(sign * (patches[at] + a * patches[at + 3] + b * patches[at + 6])),
        f32(patches[at + 1] + a * patches[at + 4] + b * patches[at + 7]),
        f32(patches[at + 2] + a * patches[at + 5] + b * patches[at + 8])]);
    }
    return corners;
  }
  var patchCount = patches.length / 10;

  function draw_patches(m, p, colour) {
    for (var n = 0; n < patchCount; ++n) {
      var corners = patch_corners(n);
      if (!corners) continue;
      var sx = [], sy = [];
      for (var k = 0; k < 4; ++k) {
        sx.push(project_x(p, corners[k][0], corners[k][1]));
        sy.push(project_y(p, corners[k][0], corners[k][1], corners[k][2]));
      }
      for (k = 0; k < 4; ++k) draw_world_line(m, sx[k], sy[k], sx[(k + 1) % 4], sy[(k + 1) % 4], colour);
    }
  }

  // The label of a run of wires of one tag: the tag with A, the wire number or the range of
  // wire numbers with W.
  function label_of(first, last) {
    var text = "";
    if (tags) text += String(wire_value(first, 0));
    if (tags && wireNumbers) text += "/";
    if (wireNumbers) text += String(first) + (last !== first ? "-" + String(last) : "");
    return text;
  }

  // Each run of consecutive wires of one tag, in table order.
  function label_runs() {
    var runs = [];
    var first = 0;
    for (var i = 1; i <= wireCount + 1; ++i) {
      var inside = i <= wireCount;
      if (first !== 0 && (!inside || wire_value(i, 0) !== wire_value(first, 0))) {
        runs.push([first, i - 1]);
        first = 0;
      }
      if (inside && first === 0) first = i;
    }
    return runs;
  }

  // Beside the middle of the line, on the side toward the top of the picture (the right of a
  // line straight up and down), three pixels clear of it; the corner of its first cell.
  function label_corner(ax, ay, bx, by, length) {
    var nx = by - ay;
    var ny = ax - bx;
    if (ny > 0 || (ny === 0 && nx < 0)) { nx = -nx; ny = -ny; }
    var norm = Math.sqrt(nx * nx + ny * ny);
    if (norm > 0 && isFinite(norm)) { nx /= norm; ny /= norm; } else { nx = 0; ny = -1; }
    var halfWidth = 0.5 * 8 * length;
    var clear = halfWidth * Math.abs(nx) + 4 * Math.abs(ny) + 3;
    var cx = 0.5 * (ax + bx) + nx * clear;
    var cy = 0.5 * (ay + by) + ny * clear;
    if (!(cx > -4096 && cx < 4096 && cy > -4096 && cy < 4096)) return null;
    cx = Math.trunc(cx + 4096.5) - 4096;
    cy = Math.trunc(cy + 4096.5) - 4096;
    return [cx - Math.trunc(length * 8 / 2), cy - 4];
  }

  function put_screen_pixel(x, y, colour) {
    if (x < AREA_LEFT || x > AREA_RIGHT || y < AREA_TOP || y > FRAME_BOTTOM) return;
    var cx = (x - AREA_LEFT) * density;
    var cy = (y - AREA_TOP) * density;
    for (var r = 0; r < density; ++r) {
      for (var c = 0; c < density; ++c) pixels[(cy + r) * bufferWidth + cx + c] = colour;
    }
  }

  function draw_text(x, y, text, colour) {
    var value = PALETTE[colour];
    for (var n = 0; n < text.length; ++n) {
      var code = text.charCodeAt(n);
      if (code < 32 || code > 126) continue;
      for (var row = 0; row < 8; ++row) {
        var bits = data.font[(code - 32) * 8 + row];
        for (var col = 0; col < 8; ++col) {
          if (bits & (0x80 >> col)) put_screen_pixel(x + 8 * n + col, y + row, value);
        }
      }
    }
  }

  // One label a run, beside its middle wire; none over another: the selected wire's run first,
  // then the runs in table order. The room taken is counted on the whole screen.
  function draw_labels(m, p) {
    var screenHeight = FRAME_BOTTOM === 440 ? 480 : 350;
    var taken = new Uint8Array(640 * screenHeight);
    var take = function (x, y, length) {
      var x1 = Math.max(x, 0), y1 = Math.max(y, 0);
      var x2 = Math.min(x + length * 8, 640), y2 = Math.min(y + 8, screenHeight);
      var row, column;
      for (row = y1; row < y2; ++row) {
        for (column = x1; column < x2; ++column) if (taken[row * 640 + column]) return false;
      }
      for (row = y1; row < y2; ++row) {
        for (column = x1; column < x2; ++column) taken[row * 640 + column] = 1;
      }
      return true;
    };
    var runs = label_runs();
    var order = [];
    var selectedRun = -1;
    runs.forEach(function (run, n) {
      var shown = showsSelection ? selected : 0;
      if (shown >= run[0] && shown <= run[1]) { selectedRun = n; order.push(run); }
    });
    runs.forEach(function (run, n) { if (n !== selectedRun) order.push(run); });
    order.forEach(function (run) {
      var i = Math.floor((run[0] + run[1]) / 2);
      var at = 9 * (i - 1);
      var x1 = mirror ? -wires[at + 2] : wires[at + 2];
      var x2 = mirror ? -wires[at + 5] : wires[at + 5];
      var ax = AREA_LEFT + (project_x(p, x1, wires[at + 3]) - m.x1) * m.xs;
      var ay = FRAME_BOTTOM + (project_y(p, x1, wires[at + 3], wires[at + 4]) - m.y1) * m.ys;
      var bx = AREA_LEFT + (project_x(p, x2, wires[at + 6]) - m.x1) * m.xs;
      var by = FRAME_BOTTOM + (project_y(p, x2, wires[at + 6], wires[at + 7]) - m.y1) * m.ys;
      var text = label_of(run[0], run[1]);
      var corner = label_corner(ax, ay, bx, by, text.length);
      if (corner && take(corner[0], corner[1], text.length)) {
        draw_text(corner[0], corner[1], text, LABEL_COLOUR);
      }
    });
  }

  var lastFrameTime = 0;

  function draw() {
    var started = performance.now();
    var c = view.colours;
    pixels.fill(PALETTE[c[0] & 15]);
    var p = projection(view.phi, view.theta);
    var m = pixel_map(world_window(view));
    var length = f32(view.scale / 4);
    var xEnd = mirror ? -length : length;
    draw_world_line(m, 0, 0, project_x(p, xEnd, 0), project_y(p, xEnd, 0, 0), c[3]);
    draw_world_line(m, 0, 0, project_x(p, 0, length), project_y(p, 0, length, 0), c[4]);
    draw_world_line(m, 0, 0, project_x(p, 0, 0), project_y(p, 0, 0, length), c[5]);
    // The engine's results: each segment in its current's colour, nothing drawn over them.
    var coloured = colouring && colouring.segments && colouring.segments.length > 0;
    if (coloured) {
      var s = colouring.segments;
      for (var at = 0; at + 7 <= s.length; at += 7) {
        draw_world_line(m, project_x(p, s[at], s[at + 1]), project_y(p, s[at], s[at + 1], s[at + 2]),
          project_x(p, s[at + 3], s[at + 4]), project_y(p, s[at + 3], s[at + 4], s[at + 5]), s[at + 6]);
      }
    } else {
      for (var i = 1; i <= wireCount; ++i) draw_wire(m, p, i, c[1]);
    }
    draw_patches(m, p, c[1]);
    if (tags || wireNumbers) draw_labels(m, p);
    if (!coloured && otherWire >= 1 && otherWire <= wireCount) draw_wire(m, p, otherWire, c[2]);
    if (!coloured && showsSelection && selected >= 1 && selected <= wireCount) {
      draw_wire(m, p, selected, c[2]);
    }
    context.putImageData(image, 0, 0);
    lastFrameTime = performance.now() - started;
    show_panel();
  }

  var drawPending = false;
  function redraw() {
    if (drawPending) return;
    drawPending = true;
    window.requestAnimationFrame(function () {
      drawPending = false;
      draw();
    });
  }

  function show_panel() {
    document.getElementById("axis-length").textContent = template_text(f32(view.scale / 4), 9, 3, true);
    document.getElementById("angles").textContent =
      " " + template_text(view.phi, 3, 0, false) + " " + template_text(view.theta, 3, 0, false);
    document.getElementById("data-line").textContent = data_line(selected);
    var rows = [];
    if (colouring) {
      rows = colouring.rows.slice();
      if (colouring.wireRows[selected - 1]) rows.push(colouring.wireRows[selected - 1]);
    }
    document.getElementById("rows").textContent = rows.join("\n");
  }

  // --- What the keys and the mouse do, as in the programs -----------------------------------

  function rint(x) {
    var r = Math.round(x);
    if (r - x === 0.5 && r % 2 !== 0) r -= 1;
    return r;
  }
  function whole_degrees_mod_360(d) { return f32(rint(d) % 360); }

  // The middle of the structure's extent in space, of its wire ends and patch corners as drawn;
  // null when there is none or it is not finite.
  function structure_middle() {
    var low = [Infinity, Infinity, Infinity];
    var high = [-Infinity, -Infinity, -Infinity];
    var take = function (x, y, z) {
      var point = [x, y, z];
      for (var k = 0; k < 3; ++k) {
        low[k] = Math.min(low[k], point[k]);
        high[k] = Math.max(high[k], point[k]);
      }
    };
    for (var i = 1; i <= wireCount; ++i) {
      var at = 9 * (i - 1);
      take(mirror ? -wires[at + 2] : wires[at + 2], wires[at + 3], wires[at + 4]);
      take(mirror ? -wires[at + 5] : wires[at + 5], wires[at + 6], wires[at + 7]);
    }
    for (var n = 0; n < patchCount; ++n) {
      var corners = patch_corners(n);
      if (corners) corners.forEach(function (c) { take(c[0], c[1], c[2]); });
    }
    var middle = [];
    for (var k = 0; k < 3; ++k) {
      middle.push(low[k] + (high[k] - low[k]) / 2);
      if (!isFinite(middle[k])) return null;
    }
    return middle;
  }

  // After a turn from the angles `before`, the shifts that keep the middle where it was.
  function rotated(before) {
    if (!turnsAboutMiddle) return;
    var point = structure_middle();
    if (!point) return;
    var x = point[0], y = point[1], z = point[2];
    var across = function (p) { return -x * p.sa + y * p.ca; };
    var up = function (p) { return z * p.sb - x * p.cb * p.ca - y * p.cb * p.sa; };
    var then = projection(before[0], before[1]);
    var now = projection(view.phi, view.theta);
    var shiftX = view.shiftX + (across(now) - across(then));
    var shiftY = view.shiftY + (up(now) - up(then));
    if (!isFinite(f32(shiftX)) || !isFinite(f32(shiftY))) return;
    view.shiftX = f32(shiftX);
    view.shiftY = f32(shiftY);
  }

  function angles() { return [view.phi, view.theta]; }

  function turn_view(phiBy, thetaBy) {
    var before = angles();
    var phi = (view.phi + phiBy) % 360;
    if (phi < 0) phi += 360;
    if (phi >= 360) phi -= 360;
    view.phi = f32(phi);
    view.theta = f32(Math.min(Math.max(view.theta + thetaBy, 0), 180));
    rotated(before);
  }

  function change_scale(factor) {
    var s = f32(factor * view.scale);
    if (usable_scale(s)) set_scale(view, s);
  }

  function shift(tenthsX, tenthsY) {
    var step = f32(view.scale / 10);
    if (tenthsY < 0) view.shiftY = f32(view.shiftY - step);
    if (tenthsY > 0) view.shiftY = f32(view.shiftY + step);
    if (tenthsX < 0) view.shiftX = f32(view.shiftX - step);
    if (tenthsX > 0) view.shiftX = f32(view.shiftX + step);
  }

  function move_picture(dx, dy) {
    var w = world_window(view);
    var perColumn = (w.x2 - w.x1) / (AREA_RIGHT - AREA_LEFT);
    var perRow = (w.y2 - w.y1) / (FRAME_BOTTOM - AREA_TOP);
    view.shiftX = f32(view.shiftX - dx * perColumn);
    view.shiftY = f32(view.shiftY + dy * perRow);
  }

  function zoom_view(steps) {
    for (var i = 0; i < steps; ++i) change_scale(SCALE_STEP);
    for (i = 0; i > steps; --i) change_scale(1 / SCALE_STEP);
  }

  // Scales by `steps` presses of PGUP (PGDN when negative), keeping the plane's point under the
  // screen pixel (x, y) where it is; outside the picture, about its usual place.
  function zoom_about(steps, x, y) {
    if (x < AREA_LEFT || x > AREA_RIGHT || y < AREA_TOP || y > FRAME_BOTTOM) {
      zoom_view(steps);
      return;
    }
    var under = function (w) {
      return [w.x1 + (x - AREA_LEFT) * (w.x2 - w.x1) / (AREA_RIGHT - AREA_LEFT),
        w.y1 + (FRAME_BOTTOM - y) * (w.y2 - w.y1) / (FRAME_BOTTOM - AREA_TOP)];
    };
    var before = under(world_window(view));
    zoom_view(steps);
    var after = under(world_window(view));
    var shiftX = view.shiftX + (before[0] - after[0]);
    var shiftY = view.shiftY + (before[1] - after[1]);
    if (isFinite(f32(shiftX)) && isFinite(f32(shiftY))) {
      view.shiftX = f32(shiftX);
      view.shiftY = f32(shiftY);
    }
  }

  function turn_right() {
    var before = angles();
    view.phi = whole_degrees_mod_360(view.phi + 370);
    rotated(before);
  }
  function turn_left() {
    var before = angles();
    view.phi = f32(view.phi - 10);
    if (view.phi < 0) view.phi = f32(view.phi + 360);
    rotated(before);
  }
  function turn_up() {
    var before = angles();
    view.theta = f32(view.theta + 10);
    if (view.theta > 180) {
      view.theta = f32(360 - view.theta);
      view.phi = whole_degrees_mod_360(view.phi + 180);
    }
    rotated(before);
  }
  function turn_down() {
    var before = angles();
    view.theta = f32(view.theta - 10);
    if (view.theta < 0) {
      view.theta = f32(-view.theta);
      view.phi = whole_degrees_mod_360(view.phi + 180);
    }
    rotated(before);
  }

  var AXIS_VIEWS = [[0, 90], [90, 90], [0, 0]];
  function next_axis_view() {
    var before = angles();
    step_axis_views();
    if (turnsAboutMiddle) {
      fit();
    } else {
      rotated(before);
    }
  }

  function step_axis_views() {
    var cycle = axisCycle;
    if (cycle.step > 0) {
      var shown = AXIS_VIEWS[cycle.step - 1];
      if (view.phi !== shown[0] || view.theta !== shown[1]) cycle.step = 0;
    }
    if (cycle.step === 0) { cycle.phi = view.phi; cycle.theta = view.theta; }
    if (cycle.step === AXIS_VIEWS.length) {
      cycle.step = 0;
      view.phi = cycle.phi;
      view.theta = cycle.theta;
      return;
    }
    var next = AXIS_VIEWS[cycle.step];
    ++cycle.step;
    view.phi = f32(next[0]);
    view.theta = f32(next[1]);
  }

  function next_float_up(v) {
    var box = new Float32Array([v]);
    var bits = new Uint32Array(box.buffer);
    bits[0] += 1;
    return box[0];
  }

  // The fit of the F key: every wire end inside the area with a twentieth of its height clear
  // on each side (as many pixels at the sides), centred on the middle of the projected extent.
  function fit() {
    turnsAboutMiddle = true;
    var p = projection(view.phi, view.theta);
    var lowX = Infinity, highX = -Infinity, lowY = Infinity, highY = -Infinity;
    var take = function (x, y) {
      lowX = Math.min(lowX, x); highX = Math.max(highX, x);
      lowY = Math.min(lowY, y); highY = Math.max(highY, y);
    };
    for (var i = 1; i <= wireCount; ++i) {
      var at = 9 * (i - 1);
      var x1 = mirror ? -wires[at + 2] : wires[at + 2];
      var x2 = mirror ? -wires[at + 5] : wires[at + 5];
      take(project_x(p, x1, wires[at + 3]), project_y(p, x1, wires[at + 3], wires[at + 4]));
      take(project_x(p, x2, wires[at + 6]), project_y(p, x2, wires[at + 6], wires[at + 7]));
    }
    for (var n = 0; n < patchCount; ++n) {
      var corners = patch_corners(n);
      if (corners) corners.forEach(function (c) { take(project_x(p, c[0], c[1]), project_y(p, c[0], c[1], c[2])); });
    }
    if (lowX > highX) return;
    if (!isFinite(lowX) || !isFinite(highX) || !isFinite(lowY) || !isFinite(highY)) return;
    var margin = 1 / 20;
    var columns = AREA_RIGHT - AREA_LEFT;
    var rows = FRAME_BOTTOM - AREA_TOP;
    var usableHeight = 1 - 2 * margin;
    var usableWidth = ASPECT * (1 - 2 * margin * rows / columns);
    var spanX = highX - lowX;
    var spanY = highY - lowY;
    var needed = Math.max(spanY / usableHeight, spanX / usableWidth);
    var middleX = lowX + spanX / 2;
    var middleY = lowY + spanY / 2;
    var marginRows = margin * rows;
    for (var attempt = 0; attempt < 4; ++attempt) {
      var s = f32(needed);
      if (needed === 0) {
        s = view.scale;
      } else if (!usable_scale(s)) {
        s = s > 0 ? LARGEST_SCALE : view.scale;
      }
      if (!usable_scale(s)) return;
      var frame = { scale: s, shiftX: f32(middleX - (ASPECT * s / 2 - s / 2)), shiftY: f32(middleY) };
      if (!isFinite(frame.shiftX) || !isFinite(frame.shiftY)) return;
      var tried = { cornerX: f32(-s / 2), cornerY: f32(-s / 2), shiftX: frame.shiftX, shiftY: frame.shiftY, scale: s };
      var w = world_window(tried);
      var perColumn = columns / (w.x2 - w.x1);
      var perRow = rows / (w.y2 - w.y1);
      var past = Math.max(marginRows - (lowX - w.x1) * perColumn, marginRows - (w.x2 - highX) * perColumn,
        marginRows - (lowY - w.y1) * perRow, marginRows - (w.y2 - highY) * perRow);
      var last = attempt + 1 === 4;
      if (!(past > 1e-7) || needed === 0 || s === LARGEST_SCALE || last) {
        set_scale(view, frame.scale);
        view.shiftX = frame.shiftX;
        view.shiftY = frame.shiftY;
        return;
      }
      needed = Math.max(needed * (1 + 2 * past / (rows - 2 * marginRows)), next_float_up(s));
    }
  }

  // --- Selection ----------------------------------------------------------------------------

  function select_wire(i, other) {
    if (wireCount < 1) return;
    selected = Math.min(Math.max(i, 1), wireCount);
    otherWire = other || 0;
    showsSelection = true;
    var rows = document.querySelectorAll("#findings tr.shown");
    for (var r = 0; r < rows.length; ++r) rows[r].classList.remove("shown");
  }

  // The wire whose drawn line passes nearest the screen pixel (x, y), within 6 pixels; 0 for none.
  function wire_nearest(x, y) {
    if (x < AREA_LEFT || x > AREA_RIGHT || y < AREA_TOP || y > FRAME_BOTTOM) return 0;
    var p = projection(view.phi, view.theta);
    var m = pixel_map(world_window(view));
    var nearest = 0;
    var nearestDistance = PICK_REACH;
    var line = [0, 0, 0, 0];
    for (var i = 1; i <= wireCount; ++i) {
      var at = 9 * (i - 1);
      var x1 = mirror ? -wires[at + 2] : wires[at + 2];
      var x2 = mirror ? -wires[at + 5] : wires[at + 5];
      if (!line_ends(m, 1, project_x(p, x1, wires[at + 3]), project_y(p, x1, wires[at + 3], wires[at + 4]),
        project_x(p, x2, wires[at + 6]), project_y(p, x2, wires[at + 6], wires[at + 7]), line)) continue;
      var ax = line[0] + AREA_LEFT, ay = line[1] + AREA_TOP;
      var dx = line[2] + AREA_LEFT - ax, dy = line[3] + AREA_TOP - ay;
      var lengthSquared = dx * dx + dy * dy;
      var t = 0;
      if (lengthSquared > 0) t = Math.min(Math.max(((x - ax) * dx + (y - ay) * dy) / lengthSquared, 0), 1);
      var distance = Math.hypot(x - (ax + t * dx), y - (ay + t * dy));
      if (distance < nearestDistance || (nearest === 0 && distance === nearestDistance)) {
        nearest = i;
        nearestDistance = distance;
      }
    }
    return nearest;
  }

  // --- The address --------------------------------------------------------------------------

  function apply_address() {
    var fields = {};
    location.hash.replace(/^#/, "").split("&").forEach(function (part) {
      var eq = part.indexOf("=");
      if (eq > 0) fields[decodeURIComponent(part.slice(0, eq))] = decodeURIComponent(part.slice(eq + 1));
    });
    var number = function (name) {
      if (!(name in fields) || fields[name].trim() === "") return NaN;
      return Number(fields[name]);
    };
    var phi = number("phi");
    if (isFinite(phi)) {
      phi = phi % 360;
      if (phi < 0) phi += 360;
      view.phi = f32(phi);
      if (view.phi >= 360) view.phi = 0;
    }
    var theta = number("theta");
    if (isFinite(theta)) view.theta = f32(Math.min(Math.max(theta, 0), 180));
    var wire = number("select");
    if (isFinite(wire)) select_wire(Math.trunc(wire));
  }

  var writtenHash = "";
  function write_address() {
    var hash = "#phi=" + view.phi + "&theta=" + view.theta + "&select=" + selected;
    if (hash === location.hash) return;
    writtenHash = hash;
    try {
      history.replaceState(null, "", hash);
    } catch (e) {
      // A page opened where the history cannot be written (some file viewers) keeps its address.
    }
  }

  // --- Input --------------------------------------------------------------------------------

  function changed() {
    redraw();
    write_address();
  }

  var KEYS = {
    ArrowRight: turn_right, ArrowLeft: turn_left, ArrowUp: turn_up, ArrowDown: turn_down,
    PageUp: function () { change_scale(SCALE_STEP); },
    PageDown: function () { change_scale(1 / SCALE_STEP); },
    "6": function () { shift(-1, 0); }, "4": function () { shift(1, 0); },
    "8": function () { shift(0, -1); }, "2": function () { shift(0, 1); },
    "9": function () { shift(-1, -1); }, "7": function () { shift(1, -1); },
    "3": function () { shift(-1, 1); }, "1": function () { shift(1, 1); },
    "0": function () { turnsAboutMiddle = false; view.shiftX = 0; view.shiftY = 0; },
    f: fit, v: next_axis_view,
    a: function () { tags = !tags; }, w: function () { wireNumbers = !wireNumbers; },
    "+": function () { select_wire(selected >= wireCount ? 1 : selected + 1); },
    "-": function () { select_wire(selected <= 1 ? wireCount : selected - 1); },
    l: function () { next_colour(1); }, s: function () { next_colour(2); },
    x: function () { next_colour(3); }, y: function () { next_colour(4); },
    z: function () { next_colour(5); }, b: function () { next_colour(0); }
  };
  function next_colour(k) { view.colours[k] = view.colours[k] + 1 > 15 ? 0 : view.colours[k] + 1; }

  document.addEventListener("keydown", function (event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    var key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    var action = KEYS[key];
    if (!action) return;
    event.preventDefault();
    action();
    changed();
  });

  // A drag turns the view by a degree per screen pixel, as the programs' mouse does; with the
  // right button, the middle one or shift held it moves the picture; a press and release on the
  // same pixel is a click, which selects the wire under the pointer. Pointer events, so that a
  // finger on a touch screen turns it too.
  var drag = null;
  function screen_point(event) {
    var box = canvas.getBoundingClientRect();
    return { x: (event.clientX - box.left) / zoom, y: (event.clientY - box.top) / zoom };
  }
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  canvas.addEventListener("pointerdown", function (event) {
    if (drag) return;
    event.preventDefault();
    canvas.focus();
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // A pointer that cannot be captured is followed while it stays over the page.
    }
    var at = screen_point(event);
    drag = {
      moves: event.button !== 0 || event.shiftKey, x: at.x, y: at.y,
      startX: Math.floor(at.x), startY: Math.floor(at.y), moved: false, done: { x: 0, y: 0 }
    };
  });
  canvas.addEventListener("pointermove", function (event) {
    if (!drag) return;
    var at = screen_point(event);
    // Whole screen pixels only, the rest kept for the next move.
    var dx = Math.trunc(at.x - drag.x) - drag.done.x;
    var dy = Math.trunc(at.y - drag.y) - drag.done.y;
    if (dx === 0 && dy === 0) return;
    drag.done.x += dx;
    drag.done.y += dy;
    drag.moved = true;
    if (drag.moves) {
      move_picture(dx, dy);
    } else {
      turn_view(-dx, -dy);
    }
    redraw();
  });
  var end_drag = function (event) {
    if (!drag) return;
    var at = screen_point(event);
    var click = !drag.moved && Math.floor(at.x) === drag.startX && Math.floor(at.y) === drag.startY;
    var wasTurn = !drag.moves;
    drag = null;
    if (click && wasTurn && event.button === 0 && event.type === "pointerup") {
      var wire = wire_nearest(AREA_LEFT + Math.floor(at.x), AREA_TOP + Math.floor(at.y));
      if (wire !== 0) select_wire(wire);
    }
    changed();
  };
  canvas.addEventListener("pointerup", end_drag);
  canvas.addEventListener("pointercancel", end_drag);

  var wheelRest = 0;
  canvas.addEventListener("wheel", function (event) {
    event.preventDefault();
    var per = event.deltaMode === 1 ? 3 : (event.deltaMode === 2 ? 1 : 100);
    wheelRest += -event.deltaY / per;
    var notches = Math.trunc(wheelRest);
    if (notches === 0) return;
    wheelRest -= notches;
    // A notch away from the user zooms in (PGDN), about the pixel under the pointer.
    var at = screen_point(event);
    zoom_about(-notches, AREA_LEFT + Math.floor(at.x), AREA_TOP + Math.floor(at.y));
    changed();
  }, { passive: false });

  var rows = document.querySelectorAll("#findings tr[data-finding]");
  for (var r = 0; r < rows.length; ++r) {
    rows[r].addEventListener("click", function (event) {
      var row = event.currentTarget;
      var finding = findings[Number(row.getAttribute("data-finding"))];
      if (!finding || finding[0] === 0) return;
      select_wire(finding[0], finding[1]);
      row.classList.add("shown");
      changed();
    });
  }

  window.addEventListener("hashchange", function () {
    if (location.hash === writtenHash) return;
    apply_address();
    redraw();
  });
  window.addEventListener("resize", function () {
    size_canvas();
    draw();
  });

  // What a test or a benchmark reads: the view, the selection and the last frame's time.
  window.necview = {
    view: view,
    selected: function () { return selected; },
    frameTime: function () { return lastFrameTime; },
    draw: draw,
    header: LISTING_HEADER
  };

  size_canvas();
  apply_address();
  draw();
  document.body.setAttribute("data-ready", "1");
})();
