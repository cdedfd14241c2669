import { Tooltip as RadixTooltip } from 'radix-ui';
import { cloneElement, useEffect, useLayoutEffect, useRef, useState, type FocusEvent, type MouseEvent, type PointerEvent, type ReactElement, type ReactNode } from 'react';

export type TooltipProps = {
  content: ReactNode;
  /** The control it describes; it must be focusable. */
  children: ReactElement;
  side?: 'top' | 'bottom' | 'left' | 'right';
};

/** A short description shown on hover and on keyboard focus; Escape hides it. */
export function Tooltip({ content, children, side = 'top' }: TooltipProps) {
  return (
    <RadixTooltip.Provider delayDuration={400}>
      <RadixTooltip.Root>
        <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content className="ui-tooltip" side={side} sideOffset={6} collisionPadding={8}>
            {content}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}

type TriggerProps = {
  onPointerEnter?: (event: PointerEvent<HTMLElement>) => void;
  onPointerLeave?: (event: PointerEvent<HTMLElement>) => void;
  onPointerDown?: (event: PointerEvent<HTMLElement>) => void;
  onPointerCancel?: (event: PointerEvent<HTMLElement>) => void;
  onClick?: (event: MouseEvent<HTMLElement>) => void;
  onFocus?: (event: FocusEvent<HTMLElement>) => void;
  onBlur?: (event: FocusEvent<HTMLElement>) => void;
};

/** How long a mouse rests on the control before the tooltip's parts mount: a pointer passing over or going straight for a click mounts nothing. */
export const ARM_AFTER_REST_MS = 150;

/**
 * A `Tooltip` whose parts mount only once its control is hovered by a resting mouse or focused from the keyboard:
 * for controls repeated on every row of a long list, which then draw as plain elements. Mounting the parts draws
 * the control anew, so it never happens while a press is under way: a press that began on the old control and
 * ended on the new one would click neither. Armed by focus, the control (drawn again inside the tooltip) takes
 * the focus back, and the tooltip shows as it would have. A touch or a press never arms it.
 */
export function OnDemandTooltip({ content, children, side }: TooltipProps) {
  const [armedBy, setArmedBy] = useState<'pointer' | 'focus' | null>(null);
  const trigger = useRef<HTMLElement>(null);
  // Pressed since it last lost focus: the focus came with a press, not from the keyboard.
  const pressed = useRef(false);
  // A press is under way: from pointer down to its click, or until the pointer leaves or the press is called off.
  const pressing = useRef(false);
  const restTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(restTimer.current), []);
  useLayoutEffect(() => {
    if (armedBy === 'focus' && document.activeElement !== trigger.current) trigger.current?.focus();
  }, [armedBy]);
  const own = children.props as TriggerProps;
  const endPress = () => {
    pressing.current = false;
  };
  if (armedBy && !pressing.current) {
    return (
      <Tooltip content={content} side={side}>
        {cloneElement(children as ReactElement<{ ref?: unknown }>, { ref: trigger })}
      </Tooltip>
    );
  }
  return cloneElement(children as ReactElement<TriggerProps>, {
    onPointerEnter: (event) => {
      own.onPointerEnter?.(event);
      if (event.pointerType !== 'mouse') return;
      endPress();
      clearTimeout(restTimer.current);
      restTimer.current = setTimeout(() => {
        if (!pressing.current) setArmedBy('pointer');
      }, ARM_AFTER_REST_MS);
    },
    onPointerLeave: (event) => {
      own.onPointerLeave?.(event);
      clearTimeout(restTimer.current);
      endPress();
    },
    onPointerDown: (event) => {
      own.onPointerDown?.(event);
      pressed.current = true;
      pressing.current = true;
      clearTimeout(restTimer.current);
    },
    onPointerCancel: (event) => {
      own.onPointerCancel?.(event);
      endPress();
    },
    onClick: (event) => {
      own.onClick?.(event);
      endPress();
    },
    onFocus: (event) => {
      own.onFocus?.(event);
      if (!pressed.current) setArmedBy('focus');
    },
    onBlur: (event) => {
      own.onBlur?.(event);
      pressed.current = false;
    },
  });
}
